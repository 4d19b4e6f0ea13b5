#pragma once

#include "platform/TGroupBox.h"

#include <cstdint>

namespace stochord {

// The group (control 666) of the conditional track dialog's 49 key boxes.
// Every change of a member box's state arrives here, the program's own
// SetCheck as well as a person's click; while Suppress is 0 the change is
// sent to the dialog as command CM_KEYCLICKED with the box's id as parameter.
class TKeyGroupBox : public TGroupBox {
public:
    TKeyGroupBox(TDialog& dialog, int id);

    void SelectionChanged(int id) override;

    // Non-zero while the dialog changes boxes itself (set-up, a key click
    // under way); those changes must not open a Note Edit.
    std::uint16_t Suppress = 1;
};

} // namespace stochord
