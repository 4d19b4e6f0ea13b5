#include "cli/Commands.h"

#include <cstdio>

namespace stochord::cli {

int runGenerate(const Arguments&)
{
    std::fputs("stochord-cli: 'generate' is not available in this build yet\n", stderr);
    return 2;
}

} // namespace stochord::cli
