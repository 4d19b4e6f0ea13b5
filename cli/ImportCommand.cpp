#include "cli/Commands.h"

#include <cstdio>

namespace stochord::cli {

int runImport(const Arguments&)
{
    std::fputs("stochord-cli: 'import' is not available in this build yet\n", stderr);
    return 2;
}

} // namespace stochord::cli
