#pragma once

#include "io/FileResult.h"
#include "model/SongState.h"

#include <cstdint>
#include <filesystem>
#include <istream>
#include <string>
#include <string_view>

namespace stochord {

// Reading and writing a song file are reading and writing a file; the words
// the user sees are in SongFileMessages.h.
using SongReadResult = FileReadResult;
using SongWriteResult = FileWriteResult;

// Far beyond any song: 1,000 tracks that each hold every pitch and length
// transition (49 x 49 + 6 x 6 entries) make 7.4 MB. A larger file is refused
// before a byte of it is read, so a huge or endless file cannot exhaust memory.
inline constexpr std::uint64_t kMaxSongFileBytes = 64ull * 1024 * 1024;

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

// The bytes of a song file, as decodeSong(std::istream&) reads them.
SongReadResult decodeSong(std::string_view bytes, SongState& song);

// Only a regular file of at most kMaxSongFileBytes is read; anything else is
// refused without waiting (a FIFO with no writer included). CannotOpen,
// NotRegularFile and TooLarge leave `song` untouched; after a ReadError the
// tracks before the failure are in the song.
SongReadResult readSongFile(const std::filesystem::path& path, SongState& song);

// Writes beside the target and replaces it only when every byte is on disk,
// so a failed save never destroys the previous file.
SongWriteResult writeSongFile(const std::filesystem::path& path, const SongState& song);

} // namespace stochord
