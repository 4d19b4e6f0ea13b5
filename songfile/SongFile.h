#pragma once

#include "model/SongState.h"

#include <cstdint>
#include <filesystem>
#include <istream>
#include <string>

namespace stochord {

enum class SongReadResult {
    Ok,
    CannotOpen, // "File cannot be opened"
    ReadError,  // "Problem encountered while reading file"
};

enum class SongWriteResult {
    Ok,
    CannotCreate, // "Cannot write to file"
    WriteFailed,  // the bytes could not all be written; the previous file is kept
};

// The marker bytes of the format. Only the mode byte and the bytes at marker
// positions are compared with them; every other byte is read by position.
inline constexpr std::uint8_t kMarkConditional = 250;
inline constexpr std::uint8_t kMarkRandom = 251;
inline constexpr std::uint8_t kMarkTrack = 252;
inline constexpr std::uint8_t kMarkNotes = 253;
inline constexpr std::uint8_t kMarkRhythms = 254;

// The bytes of a song file: the mode byte and one record per track. The
// description field is written as its text, the terminator and zero filler.
std::string encodeSong(const SongState& song);

// Reads a song file's bytes: sets `song.mode` and inserts every track read into
// `song.tracks` (which the caller empties first), loading each through
// `song.ScratchTrack` from `song.DefaultTrack`. A file that ends early or holds
// unexpected bytes is not an error: whatever was read is kept. ReadError only
// for a failure of the stream itself; the tracks read until then stay.
SongReadResult decodeSong(std::istream& in, SongState& song);

// CannotOpen leaves `song` untouched.
SongReadResult readSongFile(const std::filesystem::path& path, SongState& song);

// Writes beside the target and replaces it only when every byte is on disk,
// so a failed save never destroys the previous file.
SongWriteResult writeSongFile(const std::filesystem::path& path, const SongState& song);

} // namespace stochord
