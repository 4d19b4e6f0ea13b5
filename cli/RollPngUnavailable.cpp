#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/RollPngOutput.h"

namespace stochord::cli {

// Built instead of the PNG writer when the program is configured without it:
// SVG pictures still work.
int rollPng(std::string_view command, std::string_view, std::string&)
{
    return fail(command, 2, "this build writes no PNG (configured with STOCHORD_PNG=OFF); write an .svg");
}

// Without PNG there is nothing to hand over.
void addPngFromSvgCommand(CLI::App&) {}

} // namespace stochord::cli
