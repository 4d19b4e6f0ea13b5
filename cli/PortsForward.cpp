#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/FullProgram.h"

namespace stochord::cli {

// The MIDI ports' libraries are the full program's: listed here with its
// summary, every word after the command left for it to read.
void addPortsCommand(CLI::App& program)
{
    CLI::App& command = *program.add_subcommand("ports", kPortsSummary);
    command.set_help_flag();
    command.prefix_command();
    command.allow_extras();
    setCommandRun(command, [] { return runInFullProgram("ports"); });
}

} // namespace stochord::cli
