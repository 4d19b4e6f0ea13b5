#include "cli/Commands.h"

#include <cstdio>

namespace stochord::cli {

int runShow(const Arguments&)
{
    std::fputs("stochord-cli: 'show' is not available in this build yet\n", stderr);
    return 2;
}

} // namespace stochord::cli
