#pragma once

#include "cli/TakeChoice.h"
#include "model/SongState.h"

#include <optional>
#include <string>
#include <string_view>

namespace stochord::cli {

// One --keep word: T=FILE, T counting the song's tracks from 1 as roll does.
struct KeepWord {
    unsigned long track = 0;
    std::string file;
};

// The word's track and file; nothing when it is not T=FILE with T from 1.
std::optional<KeepWord> parseKeepWord(std::string_view word);

// Reads the file of each of `choice.keep` and keeps that track's chunk of it in
// `choice.kept`, checking that the file is a take of this song's shape: the
// track is in the song, the file has it, and its start, channel, patch, tempo,
// metre and length are what the song gives it now. Returns 0, or the exit
// status after printing the one-line reason (1; 2 for a track kept twice).
int loadKeptTracks(std::string_view command, const SongState& song, TakeChoice& choice);

} // namespace stochord::cli
