#include "cli/Commands.h"

#include <cstdio>

namespace stochord::cli {

// Built instead of the renderer and the player when the program is configured without sound.
int runRender(const Arguments&)
{
    std::fputs("stochord-cli render: this build has no sound (configured with STOCHORD_SOUND=OFF)\n", stderr);
    return 2;
}

int runPlay(const Arguments&)
{
    std::fputs("stochord-cli play: this build has no sound (configured with STOCHORD_SOUND=OFF)\n", stderr);
    return 2;
}

} // namespace stochord::cli
