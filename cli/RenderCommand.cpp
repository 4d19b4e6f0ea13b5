#include "cli/Commands.h"

#include <cstdio>

namespace stochord::cli {

int runRender(const Arguments&)
{
    std::fputs("stochord-cli: 'render' is not available in this build yet\n", stderr);
    return 2;
}

} // namespace stochord::cli
