#include "platform/TDialog.h"

namespace stochord {

namespace {

// Stands in for a template that does not exist, so the dialog can still be made.
const res::DialogTemplate& missingTemplate()
{
    static const res::DialogTemplate empty{-1, "", 0, 0, 0, 0, res::kDialogNone, {}};
    return empty;
}

} // namespace

// Kept apart from TDialog.cpp: only programs that open dialogs by resource id
// need the resource script linked in.
TDialog::TDialog(TWindow* parent, int resourceId)
    : TDialog(parent, res::findDialogTemplate(resourceId) != nullptr ? *res::findDialogTemplate(resourceId)
                                                                     : missingTemplate())
{
    if (res::findDialogTemplate(resourceId) == nullptr) {
        hasTemplate_ = false;
    }
    resourceId_ = resourceId;
}

} // namespace stochord
