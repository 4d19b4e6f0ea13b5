#include "cli/CommandSupport.h"

#include "songfile/ReadFile.h"
#include "songfile/ReplaceFile.h"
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
    switch (readFileContents(path, content)) {
    case FileReadResult::Ok:
        return content;
    case FileReadResult::CannotOpen:
        return SongReadResult::CannotOpen;
    case FileReadResult::ReadError:
        break;
    }
    return SongReadResult::ReadError;
}

int failRead(std::string_view command, const std::string& path, SongReadResult result)
{
    const char* verb = result == SongReadResult::CannotOpen ? "cannot open " : "cannot read ";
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
