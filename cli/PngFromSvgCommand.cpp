#include "cli/CommandLine.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/FullProgram.h"
#include "cli/RollPngOutput.h"
#include "io/ReadFile.h"

#include <memory>
#include <unistd.h>

namespace stochord::cli {

// For stochord-cli's roll: the SVG on standard input, the PNG on standard
// output, failures said in the name of the command the person gave.
void addPngFromSvgCommand(CLI::App& program)
{
    auto shownAs = std::make_shared<std::string>("roll");
    CLI::App& command = *program.add_subcommand(kPngFromSvgCommand, "");
    command.group(""); // not listed
    command.add_option("COMMAND", *shownAs);
    setCommandRun(command, [shownAs] {
        const BoundedRead read = readBoundedFrom(STDIN_FILENO, {});
        if (read.result != FileReadResult::Ok)
            return fail(*shownAs, 1, "the picture could not be handed over for PNG");
        std::string png;
        if (const int status = rollPng(*shownAs, read.bytes, png); status != 0)
            return status;
        if (!writeStandardOutput(png))
            return fail(*shownAs, 1, "the PNG could not be handed back");
        return 0;
    });
}

} // namespace stochord::cli
