/*
 * Prints how often a take drew each key and length beside their share of the weights. The parsed
 * words go to readSongAndTake, which gives either the song with its take or an exit status, and
 * the pair becomes a table or JSON on standard output.
 */
#include "cli/CommandLine.h"
#include "cli/CommandOptions.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/TakeRead.h"
#include "take/TakeStats.h"

#include <memory>

namespace stochord::cli {

namespace {

struct StatsWords {
    std::string song;
    TakeChoice take;
    bool json = false;
};

int runStats(const std::string& name, const StatsWords& words)
{
    const auto read = readSongAndTake(name, words.song, words.take);
    // The reason has been printed by now, so only the status is passed on.
    if (const int* status = std::get_if<int>(&read))
        return *status;
    const auto& [song, take] = std::get<SongAndTake>(read);
    return writeOutput(name, std::string(kStandardStream),
                       words.json ? statsJson(song, take) : statsText(song, take));
}

} // namespace

void addStatsCommand(CLI::App& program)
{
    // The options are bound to these fields here but filled during parsing, so the callback must
    // keep them alive.
    auto words = std::make_shared<StatsWords>();
    CLI::App& command = *program.add_subcommand(
        "stats",
        "Print, per track, each key's and length's share of the weights and how often the take drew it "
        "(conditional mode: each transition)");
    addSongArgument(command, words->song);
    addTakeOptions(command, words->take);
    addKeepOption(command, words->take);
    command.add_flag("--json", words->json, "print JSON instead of a table");
    setCommandRun(command, [words, name = command.get_name()] { return runStats(name, *words); });
}

} // namespace stochord::cli
