#pragma once

#include "model/SongState.h"
#include "tests/support/core/TrackBuilder.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace stochord::test {

// Random-mode entries (`from` 255): {to, weight} pairs.
std::vector<WeightEntry> weights(std::initializer_list<std::pair<int, int>> toWeight);
WeightEntry transition(int from, int to, int weight);

// Tables that give one known note: key 0 (MIDI 36 at the default octave) as quarter notes.
TrackSpec quarterNotesOfKey0(TrackSpec track);

// The songs of the worked examples, shared by the byte tests and by the
// check with an independent MIDI reader.
SongState songOneTrackTwoMeasures();
SongState songTwoNotes();
SongState songStartingAtMeasure3In34();
SongState songStartsAt1And5And9();
SongState songDelay3360();
SongState songSameStartDifferentMetre();
SongState songLatestStartLongestMeasure();
SongState songOddTracks(); // empty tables, volume 0, a length code outside 0..5
// Values only a song file can carry: every setting outside its range.
SongState songOutOfRange();

// What an independent reader must find in a song's first-Generate file.
struct ReaderExpectation {
    std::string name;
    SongState song;
    unsigned tracks = 0;                                         // chunks, conductor included
    std::vector<std::pair<std::uint32_t, std::uint32_t>> tempos; // absolute tick, microseconds per quarter
    std::vector<std::tuple<std::uint32_t, unsigned, unsigned>> metres; // absolute tick, n, d
};

std::vector<ReaderExpectation> readerExpectations();

} // namespace stochord::test
