/*
 * Packs a message into a request, sends it to the interaction driver in force and returns the
 * button chosen; error reports take the same path.
 */
#include "platform/MessageBox.h"

#include "platform/InteractionDriver.h"

namespace stochord {

MbResult MessageBox(TWindow* owner, std::string_view text, std::string_view caption, MbIcon icon,
                    MbButtons buttons)
{
    MessageBoxRequest request;
    request.owner = owner;
    request.text = std::string(text);
    request.caption = std::string(caption);
    request.icon = icon;
    request.buttons = buttons;
    return interactionDriver().RunMessageBox(request);
}

void ReportError(TWindow* owner, std::string_view text, MbIcon icon)
{
    // With OK as the only button, the result holds no choice to act on.
    static_cast<void>(MessageBox(owner, text, kErrorCaption, icon));
}

} // namespace stochord
