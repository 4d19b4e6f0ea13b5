#pragma once

#include "midi/TableLearner.h"

#include <filesystem>
#include <istream>

namespace stochord {

// Learns from a MIDI file on disk or from a stream. Reading stops one byte
// past the largest file the reader takes, so no input, however long, is held
// whole; a file that cannot be opened or read gives the program's usual reasons.
LearnedSong learnSongFromFile(const std::filesystem::path& path);
LearnedSong learnSongFromStream(std::istream& in);

} // namespace stochord
