#include "cli/Commands.h"

#include "generator/SongWriter.h"
#include "songfile/ReplaceFile.h"
#include "songfile/SongFile.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace stochord::cli {

namespace {

constexpr const char* kUsage = "stochord-cli generate: usage: generate SONG.skd -o OUT.mid [--draws N]\n";
constexpr unsigned long kMaxDraws = 1'000'000'000UL;

std::optional<unsigned long> parseCount(std::string_view text)
{
    unsigned long value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc{} || ptr != end || value > kMaxDraws)
        return std::nullopt;
    return value;
}

int fail(int status, const std::string& message)
{
    std::fprintf(stderr, "stochord-cli generate: %s\n", message.c_str());
    return status;
}

} // namespace

int runGenerate(const Arguments& args)
{
    std::optional<std::string> songPath;
    std::optional<std::string> outPath;
    unsigned long draws = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view word = args[i];
        if (word == "-o" || word == "--draws") {
            if (i + 1 == args.size())
                return fail(2, std::string(word) + " needs a value");
            const std::string& value = args[++i];
            if (word == "-o") {
                outPath = value;
                continue;
            }
            const auto n = parseCount(value);
            if (!n)
                return fail(2, "--draws needs a count 0..1000000000, not '" + value + "'");
            draws = *n;
        } else if (!songPath && !word.empty() && word.front() != '-') {
            songPath = word;
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (!songPath || !outPath || outPath->empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    SongState song;
    switch (readSongFile(*songPath, song)) {
    case SongReadResult::Ok:
        break;
    case SongReadResult::CannotOpen:
        return fail(1, "cannot open '" + *songPath + "': File cannot be opened");
    case SongReadResult::ReadError:
        return fail(1, "cannot read '" + *songPath + "': Problem encountered while reading file");
    }
    if (song.tracks.empty())
        return fail(1, "No Tracks to Play!");

    const std::string midi = firstGenerateMidi(song, static_cast<unsigned>(draws));
    // All or nothing: a failed write leaves no partial file under the output name.
    switch (replaceFileContents(*outPath, midi)) {
    case SongWriteResult::Ok:
        return 0;
    case SongWriteResult::CannotCreate:
        return fail(1, "cannot create '" + *outPath + "'");
    case SongWriteResult::WriteFailed:
        break;
    }
    return fail(1, "could not write '" + *outPath + "'; nothing was written there");
}

} // namespace stochord::cli
