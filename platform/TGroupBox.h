#pragma once

#include "platform/TControl.h"

namespace stochord {

// A group box. Check boxes given to it with TCheckBox::SetGroup report every
// change of their state through SelectionChanged. To react, derive from it
// and make the object on the dialog's existing group control:
//     TKeyGroupBox keys{*this, 666};   (a member of the dialog)
class TGroupBox : public TControl {
public:
    TGroupBox(TDialog& dialog, const res::ControlTemplate& control);
    // A second wrapper on the group control `id` of `dialog`, for subclasses.
    TGroupBox(TDialog& dialog, int id);

    // `id` is the control id of the box that changed. Does nothing by default.
    virtual void SelectionChanged(int id);
};

} // namespace stochord
