/*
 * Passes a key box's change on to the dialog, or drops it while Suppress is non-zero.
 */
#include "dialogs/TKeyGroupBox.h"

#include "platform/TDialog.h"
#include "resources/CommandIds.h"

namespace stochord {

TKeyGroupBox::TKeyGroupBox(TDialog& dialog, int id) : TGroupBox(dialog, id) {}

void TKeyGroupBox::SelectionChanged(int id)
{
    if (Suppress == 0) {
        Dialog().SendCommand(CM_KEYCLICKED, kNotifyClicked, id);
    }
}

} // namespace stochord
