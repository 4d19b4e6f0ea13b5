#include "cli/CommandSupport.h"

#include "generator/SongWriter.h"
#include "io/FdStreamBuf.h"
#include "io/ReadFile.h"
#include "io/ReplaceFile.h"
#include "songfile/SongFileMessages.h"

#include <charconv>
#include <cstdio>
#include <iostream>
#include <sstream>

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

std::variant<std::string, SongReadResult> readInput(const std::string& path)
{
    if (path == kStandardStream) {
        std::optional<std::string> text = readAllFrom(std::cin);
        // std::cin sits on stdio, which reports a read error only through ferror.
        if (!text || std::ferror(stdin) != 0)
            return SongReadResult::ReadError;
        return std::move(*text);
    }
    std::string content;
    const FileReadResult result = readFileContents(path, content);
    if (result != FileReadResult::Ok)
        return result;
    return content;
}

int failRead(std::string_view command, const std::string& path, SongReadResult result)
{
    const char* verb = result == SongReadResult::ReadError ? "cannot read " : "cannot open ";
    return fail(command, 1, verb + inputName(path) + ": " + std::string(songReadMessage(result)));
}

bool readSongFor(std::string_view command, const std::string& path, SongState& song)
{
    auto bytes = readInput(path);
    SongReadResult result = SongReadResult::Ok;
    if (const auto* problem = std::get_if<SongReadResult>(&bytes)) {
        result = *problem;
    } else {
        std::istringstream in(std::move(std::get<std::string>(bytes)));
        result = decodeSong(in, song);
    }
    if (result == SongReadResult::Ok)
        return true;
    failRead(command, path, result);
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

int writeTakeOutput(std::string_view command, const std::string& path, const SongState& song,
                    const TakeChoice& choice)
{
    // Standard output may be a pipe, which the writer cannot seek back in to
    // fill in chunk lengths: that take is made in memory.
    if (path == kStandardStream)
        return writeOutput(command, path, takeMidi(song, choice));
    RandomSource random = randomForTake(song, choice);
    const auto write = [&song, &random](int fd) {
        FdStreamBuf buffer(fd);
        std::ostream out(&buffer);
        const bool written = writeSongMidi(song, random, out);
        return buffer.pubsync() == 0 && written;
    };
    switch (replaceFileContents(path, write)) {
    case SongWriteResult::Ok:
        return 0;
    case SongWriteResult::CannotCreate:
        return fail(command, 1, "cannot create '" + path + "'");
    case SongWriteResult::WriteFailed:
        break;
    }
    return fail(command, 1, "could not write '" + path + "'; nothing was written there");
}

int writeOutput(std::string_view command, const std::string& path, std::string_view bytes)
{
    if (path == kStandardStream) {
        if (writeStandardOutput(bytes))
            return 0;
        return fail(command, 1, "cannot write to standard output");
    }
    // All or nothing: a failed write leaves no partial file under the output name.
    switch (replaceFileContents(path, bytes)) {
    case SongWriteResult::Ok:
        return 0;
    case SongWriteResult::CannotCreate:
        return fail(command, 1, "cannot create '" + path + "'");
    case SongWriteResult::WriteFailed:
        break;
    }
    return fail(command, 1, "could not write '" + path + "'; nothing was written there");
}

} // namespace stochord::cli
