#pragma once

#include "model/SongState.h"
#include "model/Track.h"
#include "model/WeightEntry.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace stochord::test {

// A track's settings for writing tracks and expected results as designated
// initialisers, named as Track names them, with the defaults of a new track.
struct TrackSpec {
    std::string description = "Empty Track";
    std::uint16_t startMeasure = 0;
    std::uint16_t endMeasure = 0;
    std::uint16_t tempo = 120;
    std::uint8_t patch = 0;
    std::uint8_t volume = 80;
    std::uint8_t channel = 1;
    std::uint8_t timeSigNumerator = 4;
    std::uint8_t timeSigDenominator = 4;
    std::uint8_t octave = 2;
    std::vector<WeightEntry> notes{};
    std::vector<WeightEntry> rhythms{};
};

// The track of `spec`. Its entries go into the tables one by one as the
// dialogs add them; they must already be in table order (ordered by `from`,
// each new entry at the end of its run), so a spec states the order a table
// holds and a test cannot mistake it. Throws std::logic_error otherwise.
Track makeTrack(const TrackSpec& spec);
std::vector<Track> makeTracks(const std::vector<TrackSpec>& specs);
SongState makeSong(SongMode mode, const std::vector<TrackSpec>& specs);

// A new track but for the settings a song's track list is ordered and shown by.
Track keyedTrack(std::uint16_t start, std::uint16_t end, std::uint8_t channel = 1, std::uint8_t patch = 0,
                 std::string_view description = "Empty Track");

} // namespace stochord::test
