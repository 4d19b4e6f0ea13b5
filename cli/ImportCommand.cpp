#include "cli/CommandSupport.h"
#include "io/ReadFile.h"

#include "songfile/SongFile.h"
#include "songfile/SongFileMessages.h"
#include "songfile/SongJson.h"

#include <array>
#include <cstdio>
#include <iostream>
#include <optional>
#include <variant>

namespace stochord::cli {

namespace {

// "-" reads standard input.
std::variant<std::string, SongReadResult> readText(const std::string& path)
{
    std::optional<std::string> text;
    if (path == "-") {
        text = readAllFrom(std::cin);
        // std::cin sits on stdio, which reports a read error only through ferror.
        if (std::ferror(stdin) != 0)
            text.reset();
    } else {
        std::string content;
        const FileReadResult result = readFileContents(path, content);
        if (result != FileReadResult::Ok)
            return result;
        text = std::move(content);
    }
    if (!text)
        return SongReadResult::ReadError;
    return std::move(*text);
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
    if (const auto* problem = std::get_if<SongReadResult>(&text))
        return failRead(kCommand, *input, *problem);
    SongState song;
    const SongJsonResult parsed = songFromJson(std::get<std::string>(text), song);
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
