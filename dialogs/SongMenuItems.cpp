/*
 * Passes a song's menu state on to the window's menu, one item at a time.
 */
#include "dialogs/SongMenuItems.h"

#include "platform/TWindow.h"
#include "resources/CommandIds.h"

namespace stochord {

void applySongMenu(TWindow* window, const SongMenuState& state)
{
    if (window == nullptr)
        return;
    const auto apply = [window](int command, const std::optional<bool>& enabled) {
        // An empty optional leaves the item as it stands; it does not disable it.
        if (enabled)
            window->EnableMenuItem(command, *enabled);
    };
    apply(CM_SAVEAS, state.saveAs);
    apply(CM_SAVE, state.save);
    apply(CM_CONDITIONAL, state.conditional);
    apply(CM_RANDOM, state.random);
}

} // namespace stochord
