#include "cli/Commands.h"
#include "cli/FullProgram.h"
#include "cli/RollPngOutput.h"

namespace stochord::cli {

// The picture libraries live in the full program; the roll is drawn here and
// only its PNG encoding is done there.
int rollPng(std::string_view command, std::string_view svg, std::string& png)
{
    return pngThroughFullProgram(command, svg, png);
}

// Only the full program answers it.
void addPngFromSvgCommand(CLI::App&) {}

} // namespace stochord::cli
