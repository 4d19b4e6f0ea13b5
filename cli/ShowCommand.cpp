/*
 * Reads a song that has tracks and writes it as text to standard output, passing on the reader's
 * exit status when that fails.
 */
#include "cli/CommandLine.h"
#include "cli/CommandOptions.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"

#include "songfile/SongText.h"

#include <memory>

namespace stochord::cli {

void addShowCommand(CLI::App& program)
{
    // Shared with the callback, which runs after this function has returned and must still find
    // the parsed path.
    auto song = std::make_shared<std::string>();
    CLI::App& command =
        *program.add_subcommand("show", "Print the song's mode and tracks as a person reads them");
    addSongArgument(command, *song);
    addKeyNamesOption(command);
    setCommandRun(command, [song, name = command.get_name()] {
        const auto read = readSongWithTracks(name, *song);
        if (const int* status = std::get_if<int>(&read))
            return *status;
        return writeOutput(name, std::string(kStandardStream), songAsText(std::get<SongState>(read)));
    });
}

} // namespace stochord::cli
