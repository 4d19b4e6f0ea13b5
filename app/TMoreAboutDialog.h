#pragma once

#include "platform/TDialog.h"

namespace stochord {

// More About (dialog 404): texts and pictures; OK and Cancel close it.
class TMoreAboutDialog : public TDialog {
public:
    using TDialog::TDialog;
};

} // namespace stochord
