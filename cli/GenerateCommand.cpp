/*
 * Registers `generate`, which reads a song, loads any tracks kept from earlier files and writes
 * the resulting take, stopping at the first step that yields an exit status.
 */
#include "cli/CommandLine.h"
#include "cli/CommandOptions.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/KeepWords.h"

#include <memory>

namespace stochord::cli {

namespace {

struct GenerateWords {
    std::string song;
    std::string out;
    TakeChoice take;
};

int runGenerate(const std::string& name, const GenerateWords& words)
{
    const auto read = readSongWithTracks(name, words.song);
    if (const int* status = std::get_if<int>(&read))
        return *status;
    const SongState& song = std::get<SongState>(read);
    // Copied because loadKeptTracks fills in `kept`, while the parsed words are const here.
    TakeChoice choice = words.take;
    if (const int status = loadKeptTracks(name, song, choice))
        return status;
    return writeTakeOutput(name, words.out, song, choice, words.song);
}

} // namespace

void addGenerateCommand(CLI::App& program)
{
    // The options write into this object after the function has returned; the run callback's copy
    // of the pointer keeps it alive until then.
    auto words = std::make_shared<GenerateWords>();
    CLI::App& command =
        *program.add_subcommand("generate", "Write a take of the song as a Standard MIDI File");
    addSongArgument(command, words->song);
    addOutputOption(command, words->out, "the MIDI file (.mid)");
    addTakeOptions(command, words->take);
    addKeepOption(command, words->take);
    setCommandRun(command, [words, name = command.get_name()] { return runGenerate(name, *words); });
}

} // namespace stochord::cli
