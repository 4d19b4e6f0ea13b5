#include "cli/CommandLine.h"
#include "cli/CommandOptions.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"

#include "songfile/SongFile.h"
#include "songfile/SongJson.h"

#include <cerrno>
#include <memory>

namespace stochord::cli {

namespace {

struct ImportWords {
    std::string json;
    std::string out;
};

int runImport(const std::string& name, const ImportWords& words)
{
    // A JSON song is bounded as song files are (nothing real comes near it),
    // and read from a regular file or standard input only: a FIFO with no
    // writer would wait forever, a device may never end.
    const auto text = readInput(words.json, {.regularFilesOnly = true, .maxBytes = kMaxSongFileBytes});
    const int error = errno;
    if (const auto* problem = std::get_if<SongReadResult>(&text))
        return failRead(name, words.json, *problem, error);
    SongState song;
    const SongJsonResult parsed = songFromJson(std::get<std::string>(text), song);
    if (!parsed.ok())
        return fail(name, 2,
                    (words.json == kStandardStream ? "standard input" : words.json) + ": " + parsed.error);
    return writeOutput(name, words.out, encodeSong(song), words.json);
}

} // namespace

void addImportCommand(CLI::App& program)
{
    auto words = std::make_shared<ImportWords>();
    CLI::App& command = *program.add_subcommand("import", "Turn JSON (as export writes it) into a song file");
    command.add_option("JSON", words->json, "the JSON song; - reads standard input")
        ->required()
        ->type_name("");
    addOutputOption(command, words->out, "the song file (.skd)");
    setCommandRun(command, [words, name = command.get_name()] { return runImport(name, *words); });
}

} // namespace stochord::cli
