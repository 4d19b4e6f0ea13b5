#include "cli/CommandLine.h"
#include "cli/CommandOptions.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"

#include "songfile/SongJson.h"

#include <memory>

namespace stochord::cli {

namespace {

struct ExportWords {
    std::string song;
    std::string out{kStandardStream};
};

int runExport(const std::string& name, const ExportWords& words)
{
    SongState song;
    if (!readSongFor(name, words.song, song))
        return 1;
    // An empty song is still a song (the desktop program saves one), so it is
    // converted; but most files without tracks are not song files at all.
    if (song.tracks.empty())
        fail(name, 0, noTracksMessage(words.song));
    // Made again by the same words from the song file, which is itself on the disk.
    return writeRemadeOutput(name, words.out, songToJson(song), words.song);
}

} // namespace

void addExportCommand(CLI::App& program)
{
    auto words = std::make_shared<ExportWords>();
    CLI::App& command =
        *program.add_subcommand("export", "Write the song as JSON (the layout: man stochord-cli)");
    addSongArgument(command, words->song);
    command.add_option("-o,--output", words->out, "the JSON file to write (default -, standard output)")
        ->type_name("OUT");
    setCommandRun(command, [words, name = command.get_name()] { return runExport(name, *words); });
}

} // namespace stochord::cli
