#pragma once

#include "cli/TakeChoice.h"
#include "io/OutputFile.h"
#include "io/ReadFile.h"
#include "model/SongState.h"
#include "songfile/SongFile.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace stochord::cli {

// "-" in place of a file name: standard input where a file is read, standard
// output where one is written. Every subcommand reads and writes through the
// helpers below, so it gets this for free.
inline constexpr std::string_view kStandardStream = "-";

// The random source jumps ahead in a few steps, so any count on its cycle of
// 2^32 values is quick; the desktop program shows counts up to this.
inline constexpr unsigned long kMaxDraws = 4'294'967'295UL;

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

// Says on stderr, in one line, which tracks a take of `song` leaves out
// because a MIDI file lists at most SongMidiWriter::kMaxTracks; nothing when
// none are. Every command that makes a take calls it.
void warnLeftOutTracks(std::string_view command, const std::string& path, const SongState& song);

// The line for a file that was read but held no track: the format has no
// signature, so any file reads as a song, mostly an empty one.
std::string noTracksMessage(const std::string& path);

// Writes all of `text` to standard output; false when it could not.
bool writeStandardOutput(std::string_view text);

// Prints "'IN' and 'OUT' are the same file" and returns true when `output`
// names the file `input` is (as cp refuses); "-" is never the same file.
bool refuseSameFile(std::string_view command, const std::string& input, const std::string& output);

// Writes an output through OutputFile (io/OutputFile.h): "-" is standard
// output, a device or FIFO is written into, a regular file is replaced all or
// nothing. `write` puts the bytes into the open output and returns false when
// it could not (saying why through OutputFile::writeFailed, or errno). Refuses
// an output that is the command's `input` (empty: none). Returns 0, or 1 after
// printing one line naming the file and the reason.
using OutputWriter = std::function<bool(OutputFile& out)>;
int writeOutputWith(std::string_view command, const std::string& path, const OutputWriter& write,
                    const std::string& input = {});

// The two halves of writeOutputWith, for a command that reports its own
// failures while writing: the output opened (nullptr after the reason is
// printed), and the output finished (0, or 1 after the reason is printed).
std::unique_ptr<OutputFile> openOutput(std::string_view command, const std::string& path,
                                       const std::string& input = {});
int finishOutput(std::string_view command, const std::string& path, OutputFile& out);

// The same for bytes already in memory.
int writeOutput(std::string_view command, const std::string& path, std::string_view bytes,
                const std::string& input = {});
// The same for bytes the same words make again from `input` (a picture, an
// export): still all or nothing, but, as a take, not waited onto the disk.
int writeRemadeOutput(std::string_view command, const std::string& path, std::string_view bytes,
                      const std::string& input);

// Writes the Standard MIDI File drawn from `random` into `out`, positioned
// only where `out` replaces a file; false (with the reason in `out`) when it
// could not.
bool writeMidiTo(OutputFile& out, const SongState& song, RandomSource& random,
                 const KeptTracks* kept = nullptr);

// Writes the Standard MIDI File of `choice`'s take of `song` to `path`,
// streamed so that memory stays flat whatever the song; as writeOutput.
int writeTakeOutput(std::string_view command, const std::string& path, const SongState& song,
                    const TakeChoice& choice, const std::string& input = {});

} // namespace stochord::cli
