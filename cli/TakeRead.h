#pragma once

#include "cli/TakeChoice.h"
#include "take/Take.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace stochord::cli {

// The take `generate` would write with the same words, read back from its
// bytes; on failure prints the one-line reason and gives nothing.
std::optional<Take> takeFor(std::string_view command, const SongState& song, const TakeChoice& choice);

// A song with tracks read from `path` and that take of it.
struct SongAndTake {
    SongState song;
    Take take;
};

// The song and its take, or, after the one-line reason is printed, the exit
// status: what roll and stats start from.
std::variant<SongAndTake, int> readSongAndTake(std::string_view command, const std::string& path,
                                               const TakeChoice& choice);

} // namespace stochord::cli
