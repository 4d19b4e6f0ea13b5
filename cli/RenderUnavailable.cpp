#include "cli/CommandLine.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"

namespace stochord::cli {

// Built instead of the renderer when the program is configured without sound:
// the command is still listed, and says why it cannot work.
void addRenderCommand(CLI::App& program)
{
    CLI::App& command = *program.add_subcommand("render", "Render a take to WAV (not in this build)");
    command.allow_extras();
    setCommandRun(command, [] {
        return fail("render", 2, "this build has no sound (configured with STOCHORD_SOUND=OFF)");
    });
}

} // namespace stochord::cli
