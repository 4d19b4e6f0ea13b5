#include "cli/Commands.h"

#include "songfile/SongFile.h"
#include "songfile/SongFileMessages.h"
#include "songfile/SongJson.h"

#include <cstdio>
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

int usage()
{
    std::fputs("usage: stochord-cli import SONG.json -o SONG.skd\n", stderr);
    return 2;
}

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
        std::fprintf(stderr, "stochord-cli: %s: %.*s\n", input->c_str(),
                     static_cast<int>(kCannotOpenMessage.size()), kCannotOpenMessage.data());
        return 1;
    }
    SongState song;
    const SongJsonResult parsed = songFromJson(*text, song);
    if (!parsed.ok()) {
        std::fprintf(stderr, "stochord-cli: %s: %s\n", input->c_str(), parsed.error.c_str());
        return 2;
    }
    const SongWriteResult written = writeSongFile(*output, song);
    if (written != SongWriteResult::Ok) {
        const auto message = songWriteMessage(written);
        std::fprintf(stderr, "stochord-cli: %s: %.*s\n", output->c_str(), static_cast<int>(message.size()),
                     message.data());
        return 1;
    }
    return 0;
}

} // namespace stochord::cli
