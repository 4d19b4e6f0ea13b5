#include "cli/CommandSupport.h"

#include "generator/SongWriter.h"
#include "io/FdStreamBuf.h"
#include "io/ReadFile.h"
#include "io/ReplaceFile.h"
#include "io/SystemReason.h"
#include "songfile/SongFileMessages.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <unistd.h>

namespace stochord::cli {

std::optional<unsigned long> parseNumber(std::string_view text, unsigned long max)
{
    unsigned long value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc{} || ptr != end || value > max)
        return std::nullopt;
    return value;
}

int fail(std::string_view command, int status, std::string_view message)
{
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

std::variant<SongState, int> readSongWithTracks(std::string_view command, const std::string& path)
{
    SongState song;
    if (!readSongFor(command, path, song))
        return 1;
    if (song.tracks.empty())
        return fail(command, 1, noTracksMessage(path));
    return song;
}

bool writeStandardOutput(std::string_view text)
{
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}

namespace {

// A buffer over a descriptor that refuses to be positioned.
class StreamOnlyBuffer : public FdStreamBuf {
public:
    using FdStreamBuf::FdStreamBuf;

protected:
    pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override
    {
        return pos_type(off_type(-1));
    }
    pos_type seekpos(pos_type, std::ios_base::openmode) override { return pos_type(off_type(-1)); }
};

// 0, or the one line saying why the file could not be written (errno holds
// the system's reason) and 1.
int reportWrite(std::string_view command, const std::string& path, SongWriteResult result)
{
    const std::string reason = systemReason(errno);
    const std::string because = reason.empty() ? std::string() : ": " + reason;
    switch (result) {
    case SongWriteResult::Ok:
        return 0;
    case SongWriteResult::CannotCreate:
        return fail(command, 1, "cannot create '" + path + "'" + because);
    case SongWriteResult::WriteFailed:
        break;
    }
    return fail(command, 1, "could not write '" + path + "'" + because + "; nothing was written there");
}

} // namespace

int writeTakeOutput(std::string_view command, const std::string& path, const SongState& song,
                    const TakeChoice& choice)
{
    RandomSource random = randomForTake(song, choice);
    if (path == kStandardStream) {
        // Never positioned, also when it is a file (opened for appending, a
        // seek back would not be obeyed): the writer holds each track chunk
        // until its length is known, never the whole take.
        StreamOnlyBuffer buffer(STDOUT_FILENO);
        std::ostream out(&buffer);
        const bool written = std::fflush(stdout) == 0 && writeSongMidi(song, random, out, &choice.kept);
        if (buffer.pubsync() == 0 && written)
            return 0;
        return fail(command, 1, "cannot write to standard output");
    }
    const auto write = [&song, &random, &choice](int fd) {
        FdStreamBuf buffer(fd);
        std::ostream out(&buffer);
        const bool written = writeSongMidi(song, random, out, &choice.kept);
        return buffer.pubsync() == 0 && written;
    };
    return reportWrite(command, path, replaceFileContents(path, write));
}

int writeOutput(std::string_view command, const std::string& path, std::string_view bytes)
{
    if (path == kStandardStream) {
        if (writeStandardOutput(bytes))
            return 0;
        return fail(command, 1, "cannot write to standard output");
    }
    // All or nothing: a failed write leaves no partial file under the output name.
    return reportWrite(command, path, replaceFileContents(path, bytes));
}

} // namespace stochord::cli
