#pragma once

#include "cli/Commands.h"
#include "model/SongState.h"
#include "songfile/SongFile.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace stochord::cli {

// Advancing the random source is a plain loop; a billion draws is seconds.
inline constexpr unsigned long kMaxDraws = 1'000'000'000UL;

// A whole decimal number in [0, max], nothing else around it.
std::optional<unsigned long> parseNumber(std::string_view text, unsigned long max);

// Prints "stochord-cli COMMAND: MESSAGE" as one line and returns `status`.
int fail(std::string_view command, int status, std::string_view message);

// Prints why `path` could not be opened or read and returns 1.
int failRead(std::string_view command, const std::string& path, SongReadResult result);

// Reads a song file; on failure prints the one-line reason and returns false.
bool readSongFor(std::string_view command, const std::string& path, SongState& song);

// Writes all of `text` to standard output; false when it could not.
bool writeStandardOutput(std::string_view text);

// The words of `generate` and `render`: SONG -o OUT [--draws N].
struct SongOutputArguments {
    std::string song;
    std::string out;
    unsigned draws = 0;
};

// The arguments, or the one-line problem with them.
std::variant<SongOutputArguments, std::string> parseSongOutputArguments(const Arguments& args,
                                                                       std::string_view usage);

// What `generate` and `render` play: their words and the song read from SONG.
struct SongToPlay {
    SongOutputArguments words;
    SongState song;
};

// The song to play, or, when the arguments are unusable, the song cannot be
// read or it has no tracks, the exit status after the one-line reason is printed.
std::variant<SongToPlay, int> readSongToPlay(std::string_view command, const Arguments& args,
                                             std::string_view usage);

} // namespace stochord::cli
