#include "cli/CommandSupport.h"

#include "midi/LearnFromFile.h"
#include "songfile/SongFileMessages.h"

#include <cstdio>
#include <iostream>
#include <optional>

namespace stochord::cli {

namespace {

constexpr std::string_view kCommand = "learn";

int usage()
{
    return fail(kCommand, 2, "usage: learn IN.mid -o OUT.skd");
}

} // namespace

int runLearn(const Arguments& args)
{
    std::optional<std::string> input;
    std::optional<std::string> output;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o") {
            if (output || i + 1 == args.size())
                return usage();
            output = args[++i];
        } else if (input) {
            return usage();
        } else {
            input = args[i];
        }
    }
    if (!input || !output)
        return usage();

    LearnedSong learned;
    if (*input == "-") {
        learned = learnSongFromStream(std::cin);
        // std::cin sits on stdio, which reports a read error only through ferror.
        if (std::ferror(stdin) != 0)
            return fail(kCommand, 1, "standard input: " + std::string(kReadProblemMessage));
    } else {
        learned = learnSongFromFile(*input);
    }
    if (!learned.ok)
        return fail(kCommand, 1, *input + ": " + learned.reason);
    for (const std::string& line : learned.dropped)
        std::fprintf(stderr, "stochord-cli learn: %s\n", line.c_str());

    SongState song;
    song.mode = SongMode::ModeConditional;
    song.tracks = std::move(learned.tracks);
    const SongWriteResult written = writeSongFile(*output, song);
    if (written != SongWriteResult::Ok)
        return fail(kCommand, 1, *output + ": " + std::string(songWriteMessage(written)));
    return 0;
}

} // namespace stochord::cli
