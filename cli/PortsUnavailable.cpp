#include "cli/CommandLine.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"

namespace stochord::cli {

// Built instead of the port listing when the program is configured without
// MIDI output: the command is still listed, and says why it cannot work.
void addPortsCommand(CLI::App& program)
{
    CLI::App& command = *program.add_subcommand("ports", "List the MIDI destinations (not in this build)");
    command.allow_extras();
    setCommandRun(command, [] {
        return fail("ports", 2, "this build has no MIDI output (configured with STOCHORD_MIDI_PORTS=OFF)");
    });
}

} // namespace stochord::cli
