/*
 * Carries songs in and results out for the subcommands, with "-" standing for the standard streams
 * and each failure told in one line through fail. An output takes one path: openOutput refuses the
 * input file and opens, a writer puts in the bytes, and finishOutput commits and reports.
 * writeOutputWith joins these steps, and the functions for ready bytes and for takes differ only
 * in the writer they hand it.
 */
#include "cli/CommandSupport.h"

#include "generator/SongMidiWriter.h"
#include "generator/SongWriter.h"
#include "io/FdStreamBuf.h"
#include "io/OutputFile.h"
#include "io/ReadFile.h"
#include "io/ReplaceFile.h"
#include "io/SystemReason.h"
#include "songfile/SongFileMessages.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace stochord::cli {

std::optional<unsigned long> parseNumber(std::string_view text, unsigned long max)
{
    unsigned long value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars takes no leading space or sign and reports overflow through ec; ptr short of the
    // end means something follows the digits. So "12x", " 12" and "-1" are refused, while "007" is
    // 7.
    if (text.empty() || ec != std::errc{} || ptr != end || value > max)
        return std::nullopt;
    return value;
}

int fail(std::string_view command, int status, std::string_view message)
{
    // A string_view need not end in a null character, so both texts are printed by length.
    std::fprintf(stderr, "stochord-cli %.*s: %.*s\n", static_cast<int>(command.size()), command.data(),
                 static_cast<int>(message.size()), message.data());
    return status;
}

std::string inputName(const std::string& path)
{
    return path == kStandardStream ? "standard input" : "'" + path + "'";
}

std::string outputName(const std::string& path)
{
    return path == kStandardStream ? "standard output" : "'" + path + "'";
}

std::variant<std::string, SongReadResult> readInput(const std::string& path, const ReadBounds& bounds)
{
    if (path == kStandardStream) {
        // Only the size bound is passed on for standard input; any other bound applies to named
        // files alone.
        BoundedRead read = readBoundedFrom(STDIN_FILENO, {.maxBytes = bounds.maxBytes});
        if (read.result != FileReadResult::Ok)
            return read.result;
        return std::move(read.bytes);
    }
    std::string content;
    const FileReadResult result = readFileContents(path, content, bounds);
    if (result != FileReadResult::Ok)
        return result;
    return content;
}

int failRead(std::string_view command, const std::string& path, SongReadResult result, int error)
{
    // Only a ReadError says "cannot read"; any other result is told as "cannot open", followed by
    // its own message.
    const char* verb = result == SongReadResult::ReadError ? "cannot read " : "cannot open ";
    return fail(command, 1, verb + inputName(path) + ": " + songReadMessage(result, error));
}

bool readSongFor(std::string_view command, const std::string& path, SongState& song)
{
    // The bounds the window reads song files within, so both refuse alike;
    // standard input may be a pipe, but no longer than any song file.
    int error = 0;
    SongReadResult result = SongReadResult::Ok;
    if (path == kStandardStream) {
        const BoundedRead read = readBoundedFrom(STDIN_FILENO, {.maxBytes = kMaxSongFileBytes});
        // Kept at once, before decodeSong or anything else can change errno.
        error = errno;
        result = read.result == FileReadResult::Ok ? decodeSong(read.bytes, song) : read.result;
    } else {
        result = readSongFile(path, song);
        error = errno;
    }
    if (result == SongReadResult::Ok)
        return true;
    failRead(command, path, result, error);
    return false;
}

std::string noTracksMessage(const std::string& path)
{
    return (path == kStandardStream ? std::string("standard input") : path) +
           " holds no song tracks: is it a .skd song file?";
}

void warnLeftOutTracks(std::string_view command, const std::string& path, const SongState& song)
{
    const std::size_t count = song.tracks.count();
    if (count <= SongMidiWriter::kMaxTracks)
        return;
    // The status 0 is dropped: this is a warning, and the take is still made. With three tracks
    // over the limit, the line names kMaxTracks + 1 to kMaxTracks + 3.
    fail(command, 0,
         (path == kStandardStream ? std::string("standard input") : path) + " has " + std::to_string(count) +
             " tracks, more than the " + std::to_string(SongMidiWriter::kMaxTracks) +
             " a MIDI file can hold: tracks " + std::to_string(SongMidiWriter::kMaxTracks + 1) + " to " +
             std::to_string(count) + " are left out of the take");
}

std::variant<SongState, int> readSongWithTracks(std::string_view command, const std::string& path)
{
    SongState song;
    // The reason is already printed on either failure, so a caller that finds the int has only to
    // return it.
    if (!readSongFor(command, path, song))
        return 1;
    if (song.tracks.empty())
        return fail(command, 1, noTracksMessage(path));
    return song;
}

bool writeStandardOutput(std::string_view text)
{
    // stdout is buffered, so a failed write may show only at the flush; both have to succeed.
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}

namespace {

// A buffer over a descriptor that refuses to be positioned.
class StreamOnlyBuffer : public FdStreamBuf {
public:
    using FdStreamBuf::FdStreamBuf;

protected:
    // -1 is how a stream buffer says that positioning failed. ostream::tellp asks through seekoff
    // as well, so even the question of the current position fails.
    pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override
    {
        return pos_type(off_type(-1));
    }
    pos_type seekpos(pos_type, std::ios_base::openmode) override { return pos_type(off_type(-1)); }
};

// Empty when no reason is known, so a message can add it without a test of its own.
std::string because(const OutputFile& out)
{
    return out.reason().empty() ? std::string() : ": " + out.reason();
}

// 0, or the one line saying why the output could not be written and 1.
int report(std::string_view command, const std::string& path, const OutputFile& out, bool replacing)
{
    switch (out.result()) {
    case FileWriteResult::Ok:
        return 0;
    case FileWriteResult::CannotCreate:
        return fail(command, 1, "cannot create " + outputName(path) + because(out));
    case FileWriteResult::WriteFailed:
        break;
    }
    // Only a file being replaced can be said to be untouched; bytes sent to a device or a stream
    // cannot be called back.
    return fail(command, 1,
                "could not write " + outputName(path) + because(out) +
                    (replacing ? "; nothing was written there" : std::string()));
}

} // namespace

bool refuseSameFile(std::string_view command, const std::string& input, const std::string& output)
{
    // "-" is ruled out first, so it is never looked up as a file name.
    if (input == kStandardStream || output == kStandardStream || !isSameFile(input, output))
        return false;
    fail(command, 1, "'" + input + "' and '" + output + "' are the same file");
    return true;
}

std::unique_ptr<OutputFile> openOutput(std::string_view command, const std::string& path,
                                       const std::string& input)
{
    // Refused before the output is opened, so the input is not touched.
    if (refuseSameFile(command, input, path))
        return nullptr;
    // Text still in stdio's buffer has to leave first, or it would come out after bytes written
    // straight to the descriptor.
    if (path == kStandardStream && std::fflush(stdout) != 0) {
        fail(command, 1, "cannot write to standard output: " + systemReason(errno));
        return nullptr;
    }
    auto out = path == kStandardStream ? std::make_unique<OutputFile>(OutputFile::StandardOutput{})
                                       : std::make_unique<OutputFile>(path);
    if (!out->isOpen()) {
        report(command, path, *out, false);
        return nullptr;
    }
    return out;
}

int finishOutput(std::string_view command, const std::string& path, OutputFile& out)
{
    // Asked before commit, so the message tells what kind of output was being written.
    const bool replacing = out.replacing();
    out.commit();
    return report(command, path, out, replacing);
}

int writeOutputWith(std::string_view command, const std::string& path, const OutputWriter& write,
                    const std::string& input)
{
    const auto out = openOutput(command, path, input);
    if (!out)
        return 1;
    try {
        // A failed write does not return here: the reason is noted, and finishOutput prints the
        // one line and gives the status.
        if (!write(*out))
            out->writeFailed(errno);
    } catch (const std::bad_alloc&) {
        // Returns without a commit, and the output is dropped with `out`. Caught here, not in
        // runProgram, so that the message can name the file.
        return fail(command, 1,
                    "not enough memory to write " + outputName(path) +
                        (out->replacing() ? "; nothing was written there" : std::string()));
    }
    return finishOutput(command, path, *out);
}

int writeOutput(std::string_view command, const std::string& path, std::string_view bytes,
                const std::string& input)
{
    // The view is only borrowed: the writer runs before this call returns, so the caller's bytes
    // need to last no longer.
    return writeOutputWith(
        command, path, [bytes](OutputFile& out) { return out.write(bytes); }, input);
}

int writeRemadeOutput(std::string_view command, const std::string& path, std::string_view bytes,
                      const std::string& input)
{
    return writeOutputWith(
        command, path,
        [bytes](OutputFile& out) {
            // Set before the first byte, and in the writer because the output does not exist until
            // writeOutputWith has opened it.
            out.setReproducible();
            return out.write(bytes);
        },
        input);
}

bool writeMidiTo(OutputFile& out, const SongState& song, RandomSource& random, const KeptTracks* kept)
{
    // A device or standard output is never positioned (opened for appending,
    // a seek back would not be obeyed): the writer then holds each track
    // chunk until its length is known, never the whole take. A file being
    // replaced may be positioned, for a chunk too large to hold.
    std::optional<FdStreamBuf> seekable;
    // Just one of the two is filled. Both stand outside the choice so that the buffer outlives the
    // stream using it, and the cast gives the two arms one type.
    std::optional<StreamOnlyBuffer> streamOnly;
    FdStreamBuf& buffer = out.replacing() ? seekable.emplace(out.fd())
                                          : static_cast<FdStreamBuf&>(streamOnly.emplace(out.fd()));
    std::ostream stream(&buffer);
    const bool written = writeSongMidi(song, random, stream, kept);
    // Synced by hand even after a failed write, since an ostream does not flush its buffer when
    // destroyed and a failure in the last bytes has to count.
    const bool flushed = buffer.pubsync() == 0;
    if (!flushed || !written)
        out.writeFailed(buffer.error());
    return flushed && written;
}

int writeTakeOutput(std::string_view command, const std::string& path, const SongState& song,
                    const TakeChoice& choice, const std::string& input)
{
    warnLeftOutTracks(command, input, song);
    // Earlier takes and draws are skipped here, before the output is opened. Writing then advances
    // `random` further, so the writer below can make this take only once.
    RandomSource random = randomForTake(song, choice, command);
    return writeOutputWith(
        command, path,
        [&song, &random, &choice](OutputFile& out) {
            // The same words write the same take again: no need to wait for the disk.
            out.setReproducible();
            return writeMidiTo(out, song, random, &choice.kept);
        },
        input);
}

} // namespace stochord::cli
