#pragma once

#include "cli/TakeChoice.h"
#include "io/ReadFile.h"
#include "model/SongState.h"
#include "songfile/SongFile.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace stochord::cli {

// "-" in place of a file name: standard input where a file is read, standard
// output where one is written. Every subcommand reads and writes through the
// helpers below, so it gets this for free.
inline constexpr std::string_view kStandardStream = "-";

// Advancing the random source is a plain loop; a billion draws is seconds.
inline constexpr unsigned long kMaxDraws = 1'000'000'000UL;

// A whole decimal number in [0, max], nothing else around it.
std::optional<unsigned long> parseNumber(std::string_view text, unsigned long max);

// Prints "stochord-cli COMMAND: MESSAGE" as one line and returns `status`.
int fail(std::string_view command, int status, std::string_view message);

// How messages name a path: "standard input" / "standard output" for "-".
std::string inputName(const std::string& path);
std::string outputName(const std::string& path);

// Every byte of the file at `path` within `bounds`, or of standard input for
// "-" (within the size bound; it may be a pipe).
std::variant<std::string, SongReadResult> readInput(const std::string& path, const ReadBounds& bounds = {});

// Prints why `path` could not be opened or read and returns 1.
int failRead(std::string_view command, const std::string& path, SongReadResult result, int error);

// Reads a song file ("-": standard input); on failure prints the one-line
// reason and returns false.
bool readSongFor(std::string_view command, const std::string& path, SongState& song);

// Reads a song that is to be played, drawn or counted: on failure, and when it
// holds no track, prints the one-line reason and returns the exit status (1).
std::variant<SongState, int> readSongWithTracks(std::string_view command, const std::string& path);

// The line for a file that was read but held no track: the format has no
// signature, so any file reads as a song, mostly an empty one.
std::string noTracksMessage(const std::string& path);

// Writes all of `text` to standard output; false when it could not.
bool writeStandardOutput(std::string_view text);

// Gives `path` ("-": standard output) exactly `bytes`; a file is replaced all
// or nothing. Returns 0, or 1 after printing why it could not.
int writeOutput(std::string_view command, const std::string& path, std::string_view bytes);

// Writes the Standard MIDI File of `choice`'s take of `song` to `path` ("-":
// standard output), streamed into a file so that memory stays flat whatever
// the song; all or nothing as writeOutput.
int writeTakeOutput(std::string_view command, const std::string& path, const SongState& song,
                    const TakeChoice& choice);

} // namespace stochord::cli
