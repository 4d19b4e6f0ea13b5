#include "cli/CommandSupport.h"

#include "songfile/SongFile.h"
#include "songfile/SongFileMessages.h"
#include "songfile/SongJson.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>

namespace stochord::cli {

namespace {

// "-" reads standard input.
std::optional<std::string> readText(const std::string& path)
{
    std::ostringstream text;
    if (path == "-") {
        text << std::cin.rdbuf();
        return std::cin.bad() ? std::nullopt : std::optional(text.str());
    }
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open())
        return std::nullopt;
    std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return std::nullopt;
    return content;
}

constexpr std::string_view kCommand = "import";

int usage() { return fail(kCommand, 2, "usage: import SONG.json -o SONG.skd"); }

} // namespace

int runImport(const Arguments& args)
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

    const auto text = readText(*input);
    if (!text) {
        return fail(kCommand, 1, "cannot open '" + *input + "': " + std::string(kCannotOpenMessage));
    }
    SongState song;
    const SongJsonResult parsed = songFromJson(*text, song);
    if (!parsed.ok()) {
        return fail(kCommand, 2, *input + ": " + parsed.error);
    }
    const SongWriteResult written = writeSongFile(*output, song);
    if (written != SongWriteResult::Ok) {
        return fail(kCommand, 1, *output + ": " + std::string(songWriteMessage(written)));
    }
    return 0;
}

} // namespace stochord::cli
