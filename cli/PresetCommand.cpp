#include "cli/Commands.h"

#include <cstdio>

namespace stochord::cli {

int runPreset(const Arguments&)
{
    std::fputs("stochord-cli: 'preset' is not available in this build yet\n", stderr);
    return 2;
}

} // namespace stochord::cli
