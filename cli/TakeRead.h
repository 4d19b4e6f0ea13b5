#pragma once

#include "cli/TakeChoice.h"
#include "take/Take.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace stochord::cli {

// How much of a take a command holds in memory, as the bytes of its MIDI
// file. Reading it back holds the bytes and about as much again in notes; the
// synthesizer holds some 18 bytes for every byte of the file it plays. Both
// keep a command within 64 MB of what it holds anyway.
inline constexpr std::size_t kMaxTakeBytesRead = 24u << 20;
inline constexpr std::size_t kMaxTakeBytesPlayed = 3u << 20;

// The take's MIDI bytes within `maxBytes`; past them, prints the one line
// that says the take of `path` is too large for the command and gives nothing.
std::optional<std::string> takeMidiFor(std::string_view command, const std::string& path,
                                       const SongState& song, const TakeChoice& choice, std::size_t maxBytes);

// The take `generate` would write with the same words, read back from its
// bytes (at most kMaxTakeBytesRead); on failure prints the one-line reason
// and gives nothing.
std::optional<Take> takeFor(std::string_view command, const std::string& path, const SongState& song,
                            TakeChoice choice);

// A song with tracks read from `path` and that take of it.
struct SongAndTake {
    SongState song;
    Take take;
};

// The song and its take, or, after the one-line reason is printed, the exit
// status: what roll and stats start from.
std::variant<SongAndTake, int> readSongAndTake(std::string_view command, const std::string& path,
                                               const TakeChoice& choice);

// The take's MIDI bytes (at most kMaxTakeBytesPlayed) of a song with tracks
// read from `path`, or, after the one-line reason is printed, the exit
// status: what play and render start from.
std::variant<std::string, int> readSongTakeMidi(std::string_view command, const std::string& path,
                                                const TakeChoice& choice);

} // namespace stochord::cli
