/*
 * Hands out the installed driver, or a RealDriver built on first use while the installed pointer
 * is null.
 */
#include "platform/InteractionDriver.h"

#include "platform/RealDriver.h"

namespace stochord {

namespace {
InteractionDriver* installedDriver = nullptr;
}

InteractionDriver& interactionDriver()
{
    static RealDriver realDriver;
    return installedDriver != nullptr ? *installedDriver : realDriver;
}

void setInteractionDriver(InteractionDriver* driver)
{
    installedDriver = driver;
}

} // namespace stochord
