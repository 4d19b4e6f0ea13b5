#include "cli/CommandLine.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"

namespace stochord::cli {

// Built instead of the player when the program is configured without sound:
// the command is still listed, and says why it cannot work.
void addPlayCommand(CLI::App& program)
{
    CLI::App& command =
        *program.add_subcommand("play", "Play a take through the sound output (not in this build)");
    command.allow_extras();
    setCommandRun(command, [] {
        return fail("play", 2, "this build has no sound (configured with STOCHORD_SOUND=OFF)");
    });
}

} // namespace stochord::cli
