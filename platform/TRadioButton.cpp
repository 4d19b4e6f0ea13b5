/*
 * Makes a person's click check this button and uncheck the rest of its run.
 */
#include "platform/TRadioButton.h"

#include "platform/TWindow.h"

namespace stochord {

TRadioButton::TRadioButton(TDialog& dialog, const res::ControlTemplate& control) : TCheckBox(dialog, control)
{
}

int TRadioButton::NextState(int) const
{
    return kChecked;
}

void TRadioButton::clickedByPerson()
{
    SetCheck(kChecked);
    for (TRadioButton* other : run_) {
        if (other != this) {
            other->SetCheck(kUnchecked);
        }
    }
    // Sent last, so a handler finds the whole run already updated.
    Notify(kNotifyClicked);
}

} // namespace stochord
