/*
 * Encodes the roll's SVG as PNG in this process; on failure png is left as the caller had it.
 */
#include "cli/RollPngOutput.h"

#include "cli/CommandSupport.h"
#include "take/png/RollPng.h"

namespace stochord::cli {

int rollPng(std::string_view command, std::string_view svg, std::string& png)
{
    PngResult result = svgToPng(svg);
    if (!result.ok)
        return fail(command, 1, result.error);
    png = std::move(result.bytes);
    return 0;
}

} // namespace stochord::cli
