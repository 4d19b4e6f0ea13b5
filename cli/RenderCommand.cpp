#include "cli/Commands.h"

#include "generator/SongWriter.h"
#include "model/SongState.h"
#include "playback/WavRenderer.h"
#include "songfile/SongFile.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace stochord::cli {

namespace {

constexpr unsigned long kMaxDraws = 1'000'000'000UL;

std::optional<unsigned> parseDraws(std::string_view text)
{
    unsigned long value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc{} || ptr != end || value > kMaxDraws)
        return std::nullopt;
    return static_cast<unsigned>(value);
}

int usage(const char* problem)
{
    std::fprintf(stderr, "stochord-cli render: %s (usage: render SONG.skd -o OUT.wav [--draws N])\n",
                 problem);
    return 2;
}

int failure(const std::string& message)
{
    std::fprintf(stderr, "stochord-cli render: %s\n", message.c_str());
    return 1;
}

} // namespace

int runRender(const Arguments& args)
{
    std::optional<std::string> song;
    std::optional<std::string> out;
    unsigned draws = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view word = args[i];
        if (word == "-o" || word == "--draws") {
            if (i + 1 == args.size())
                return usage(word == "-o" ? "-o needs a file name" : "--draws needs a count");
            const std::string& value = args[++i];
            if (word == "-o") {
                out = value;
            } else if (const auto n = parseDraws(value)) {
                draws = *n;
            } else {
                return usage("--draws needs a count 0..1000000000");
            }
        } else if (!song && !(word.size() > 1 && word.front() == '-')) {
            song = args[i];
        } else {
            return usage(("unexpected argument '" + args[i] + "'").c_str());
        }
    }
    if (!song)
        return usage("no song file given");
    if (!out || out->empty())
        return usage("no output file given");

    SongState state;
    switch (readSongFile(*song, state)) {
    case SongReadResult::Ok:
        break;
    case SongReadResult::CannotOpen:
        return failure("cannot open '" + *song + "': File cannot be opened");
    case SongReadResult::ReadError:
        return failure("cannot read '" + *song + "': Problem encountered while reading file");
    }
    if (state.tracks.empty())
        return failure("No Tracks to Play!");

    const RenderResult rendered = WavRenderer().render(firstGenerateMidi(state, draws), *out);
    if (!rendered.ok)
        return failure(rendered.error);
    return 0;
}

} // namespace stochord::cli
