#pragma once

#include "midi/LearnedSong.h"

#include <filesystem>
#include <istream>

namespace stochord {

// What the desktop program's Learn from MIDI File command shows.
inline constexpr std::string_view kMidiFilePattern = "*.MID";
inline constexpr std::string_view kLearnReportCaption = "Learn from MIDI File";
// The first line of the error box; the file and the reason follow.
inline constexpr std::string_view kLearnFailedHeadline = "Cannot learn a song from this file";
inline constexpr std::size_t kLearnReportLines = 12;

// Learns from a MIDI file on disk or from a stream, a track at a time: no
// input, however long, is held whole, nor are its notes. A stream is copied
// to a private scratch file first (a stream cannot be read twice), and
// refused as soon as it passes the largest file the reader takes. Only plain
// files are read, and one that cannot be opened or read gives the program's
// usual reasons.
LearnedSong learnSongFromFile(const std::filesystem::path& path);
LearnedSong learnSongFromStream(std::istream& in);

// What was left out, one line each, for a message box: the first lines, and
// how many more when there are more than kLearnReportLines.
std::string learnReport(const std::vector<std::string>& dropped);

} // namespace stochord
