#pragma once

#include "platform/TDialog.h"

namespace stochord {

// The About box (dialog 400); its More button opens More About over it.
class TAboutDialog : public TDialog {
public:
    TAboutDialog(TWindow* parent, int resourceId);

    // Opens More About on a click (code 0) of the More button; other
    // notifications do nothing.
    void HandleMore(int code);
};

} // namespace stochord
