/*
 * Packs a help call into a HelpRequest and returns the answer the interaction driver in force
 * gives to it.
 */
#include "platform/HelpEngine.h"

#include "platform/InteractionDriver.h"

namespace stochord {

bool RequestHelp(TWindow* owner, std::string_view file, HelpCommand command, int number)
{
    HelpRequest request;
    request.owner = owner;
    request.file = std::string(file);
    request.command = command;
    request.number = number;
    return interactionDriver().RunHelp(request);
}

} // namespace stochord
