/*
 * Routes the More button's notifications to HandleMore, which lets only a click through and runs
 * the second dialog as a local object parented to this one.
 */
#include "app/TAboutDialog.h"

#include "app/TMoreAboutDialog.h"
#include "resources/CommandIds.h"

namespace stochord {

namespace {
constexpr int kMoreButton = 261;
}

TAboutDialog::TAboutDialog(TWindow* parent, int resourceId) : TDialog(parent, resourceId)
{
    BindNotify(kMoreButton, [this](int code) { HandleMore(code); });
}

void TAboutDialog::HandleMore(int code)
{
    if (code != kNotifyClicked) {
        return;
    }
    TMoreAboutDialog more(this, DLG_MORE_ABOUT);
    more.Execute();
}

} // namespace stochord
