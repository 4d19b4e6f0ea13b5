#include "cli/CommandSupport.h"

#include "songfile/SongFile.h"
#include "songfile/SongFileMessages.h"

#include <charconv>
#include <cstdio>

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

int failRead(std::string_view command, const std::string& path, SongReadResult result)
{
    const char* verb = result == SongReadResult::ReadError ? "cannot read '" : "cannot open '";
    return fail(command, 1, verb + path + "': " + std::string(songReadMessage(result)));
}

bool readSongFor(std::string_view command, const std::string& path, SongState& song)
{
    const SongReadResult result = readSongFile(path, song);
    if (result == SongReadResult::Ok)
        return true;
    failRead(command, path, result);
    return false;
}

bool writeStandardOutput(std::string_view text)
{
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}

std::variant<SongOutputArguments, std::string> parseSongOutputArguments(const Arguments& args,
                                                                       std::string_view usage)
{
    SongOutputArguments parsed;
    bool haveSong = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view word = args[i];
        if (word == "-o" || word == "--draws") {
            if (i + 1 == args.size())
                return std::string(word) + " needs a value";
            const std::string& value = args[++i];
            if (word == "-o") {
                parsed.out = value;
                continue;
            }
            const auto n = parseNumber(value, kMaxDraws);
            if (!n)
                return "--draws needs a count 0.." + std::to_string(kMaxDraws) + ", not '" + value + "'";
            parsed.draws = static_cast<unsigned>(*n);
        } else if (!haveSong && !word.empty() && word.front() != '-') {
            parsed.song = word;
            haveSong = true;
        } else {
            return "usage: " + std::string(usage);
        }
    }
    if (!haveSong || parsed.out.empty())
        return "usage: " + std::string(usage);
    return parsed;
}

std::variant<SongToPlay, int> readSongToPlay(std::string_view command, const Arguments& args,
                                             std::string_view usage)
{
    auto parsed = parseSongOutputArguments(args, usage);
    if (const auto* problem = std::get_if<std::string>(&parsed))
        return fail(command, 2, *problem);
    SongToPlay play{std::move(std::get<SongOutputArguments>(parsed)), {}};
    if (!readSongFor(command, play.words.song, play.song))
        return 1;
    if (play.song.tracks.empty())
        return fail(command, 1, "No Tracks to Play!");
    return play;
}

} // namespace stochord::cli
