#include "cli/Commands.h"

#include <cstdio>

namespace stochord::cli {

int runExport(const Arguments&)
{
    std::fputs("stochord-cli: 'export' is not available in this build yet\n", stderr);
    return 2;
}

} // namespace stochord::cli
