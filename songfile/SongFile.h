#pragma once

#include "model/SongState.h"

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

// The bytes of a song file: the mode byte and one record per track.
std::string encodeSong(const SongState& song);

// Reads a song file's bytes: sets `song.mode` and inserts every track read into
// `song.tracks` (which the caller empties first), loading each through
// `song.ScratchTrack` from `song.DefaultTrack`.
SongReadResult decodeSong(std::istream& in, SongState& song);

SongReadResult readSongFile(const std::filesystem::path& path, SongState& song);

// Writes beside the target and replaces it only when every byte is on disk,
// so a failed save never destroys the previous file.
SongWriteResult writeSongFile(const std::filesystem::path& path, const SongState& song);

} // namespace stochord
