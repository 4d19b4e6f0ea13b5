#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/FullProgram.h"

#include <string>

namespace stochord::cli {

namespace {

// Listed with the full program's summary; every word after the command, its
// --help too, is left for the full program to read.
void addForwarded(CLI::App& program, const char* name, const char* summary)
{
    CLI::App& command = *program.add_subcommand(name, summary);
    command.set_help_flag();
    command.prefix_command();
    command.allow_extras();
    setCommandRun(command, [name = std::string(name)] { return runInFullProgram(name); });
}

} // namespace

void addRenderCommand(CLI::App& program)
{
    addForwarded(program, "render", kRenderSummary);
}

void addPlayCommand(CLI::App& program)
{
    addForwarded(program, "play", kPlaySummary);
}

} // namespace stochord::cli
