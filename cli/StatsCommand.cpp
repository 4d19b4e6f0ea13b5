/*
 * Reports how a song's weights compare with what its take drew, without storing the take. The MIDI
 * writer's bytes go straight into a parser, whose events are counted per track and handed to the
 * report. Kept tracks are loaded first, so their chunks are counted as part of the take.
 */
#include "cli/CommandLine.h"
#include "cli/CommandOptions.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/KeepWords.h"
#include "midi/SmfEventStream.h"
#include "take/TakeStats.h"

#include <memory>
#include <ostream>

namespace stochord::cli {

namespace {

struct StatsWords {
    std::string song;
    TakeChoice take;
    bool json = false;
};

int runStats(const std::string& name, const StatsWords& words)
{
    auto read = readSongWithTracks(name, words.song);
    if (const int* status = std::get_if<int>(&read))
        return *status;
    const SongState& song = std::get<SongState>(read);
    warnLeftOutTracks(name, words.song, song);
    // A copy, because loadKeptTracks fills in the kept chunks and the parsed words are const.
    TakeChoice choice = words.take;
    if (const int status = loadKeptTracks(name, song, choice))
        return status;
    // Counted as the take is drawn: only the report is held, whatever the take's size.
    StatsReport report(song, static_cast<unsigned>(choice.take), static_cast<std::uint32_t>(choice.draws),
                       words.json);
    // Each object from here to `out` is built on the one before it, so their order must stay.
    TakeCountListener counter(song.tracks, [&report](std::size_t track, const TakeCounts& counts) {
        report.addTrack(track, counts);
    });
    SmfEventStream stream(counter, SmfEventStream::Start::FileHeader);
    SmfEventStreamBuf buffer(stream);
    std::ostream out(&buffer);
    // Checked before printing, so a partial count is never shown: the writer may fail, the parser
    // may find a problem, or the bytes may stop before a chunk is complete.
    if (!writeTakeMidi(song, choice, out, name) || stream.broken() || !stream.betweenChunks())
        return fail(name, 1,
                    "the written take could not be read back: " +
                        std::string(stream.broken() ? stream.problem() : "it ends inside a track"));
    return writeOutput(name, std::string(kStandardStream), report.finish());
}

} // namespace

void addStatsCommand(CLI::App& program)
{
    auto words = std::make_shared<StatsWords>();
    CLI::App& command = *program.add_subcommand(
        "stats",
        "Print, per track, each key's and length's share of the weights and how often the take drew it "
        "(conditional mode: each transition)");
    addSongArgument(command, words->song);
    addTakeOptions(command, words->take);
    addKeepOption(command, words->take);
    command.add_flag("--json", words->json, "print JSON instead of a table");
    addKeyNamesOption(command);
    setCommandRun(command, [words, name = command.get_name()] { return runStats(name, *words); });
}

} // namespace stochord::cli
