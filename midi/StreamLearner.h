#pragma once

#include "midi/LearnedSong.h"
#include "midi/SmfInput.h"

#include <cstddef>

namespace stochord {

// How much the learner holds at once, whatever the file. The defaults keep a
// learn within some 20 MB; smaller ones make it read parts of a track again
// more often, with the same result.
struct StreamLearnLimits {
    // Melody notes whose lengths are waited for at once (16 bytes each); a
    // track with more is read again from where they ran out.
    std::size_t melodyWindow = std::size_t{1} << 20;
    // Tempo changes kept from the first reading (8 bytes each); a file with
    // more is read once more for the tempos in force where its tracks begin.
    std::size_t tempoChanges = std::size_t{1} << 16;
};

// Learns the song a whole file's notes in memory would teach, reading the file a track
// at a time instead of holding its notes: first every track for the file's
// layout, metres, tempos and where notes begin, then each track with notes
// for its settings and again for its melody. When reading fails, the result
// is not ok and input.readError() says why.
LearnedSong learnSongFromInput(SmfInput& input, const StreamLearnLimits& limits = {});

// Reads the bytes as a MIDI file and learns from them.
LearnedSong learnSongFromMidi(std::string_view bytes);

} // namespace stochord
