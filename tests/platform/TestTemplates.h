/*
 * Supplies two fixed dialog templates to the tests, as plain data. Each function keeps its
 * template in a static local, which is built on the first call and then shared, so callers get a
 * reference that stays good and must not count on a fresh copy.
 */
#pragma once

#include "resources/DialogTemplate.h"

namespace stochord::test {

// A small dialog with one control of every kind the layer builds.
inline const res::DialogTemplate& sampleDialog()
{
    using res::ControlKind;
    // Values left out at the end of an entry take their defaults. The radio buttons 500 to 502
    // follow one another with res::kGroup on the first alone, so the order of the entries matters.
    // Buttons 1 and 2 have the same place and size, and 2 is hidden, so the two do not show on top
    // of each other.
    static const res::DialogTemplate dialog{
        500,
        "Sample",
        5,
        5,
        200,
        150,
        res::kDialogSystemMenu,
        {
            {ControlKind::Edit, 300, "", 5, 5, 30, 12, res::kBorder | res::kTabStop, 0, 3},
            {ControlKind::StaticText, 302, "000", 40, 5, 20, 8, res::kCentered | res::kBorder},
            {ControlKind::ListBox, 700, "", 5, 20, 90, 50, res::kBorder | res::kVScroll | res::kNotify},
            {ControlKind::DropDownList, 600, "", 100, 20, 40, 60, res::kTabStop},
            {ControlKind::DropDownCombo, 603, "", 145, 20, 40, 60, res::kTabStop},
            {ControlKind::HorizontalScrollBar, 801, "", 100, 40, 90, 9, res::kTabStop},
            {ControlKind::VerticalScrollBar, 808, "", 185, 40, 9, 50},
            {ControlKind::GroupBox, 665, "&Octave", 100, 55, 80, 30},
            {ControlKind::RadioButton, 500, "-1", 105, 65, 20, 10, res::kGroup},
            {ControlKind::RadioButton, 501, "0", 125, 65, 20, 10},
            {ControlKind::RadioButton, 502, "+1", 145, 65, 20, 10},
            {ControlKind::GroupBox, 666, "", 5, 75, 90, 20},
            {ControlKind::AutoCheckBox, 840, "", 10, 80, 7, 7},
            {ControlKind::AutoCheckBox, 841, "", 20, 80, 7, 7},
            {ControlKind::ThreeStateCheckBox, 842, "Three", 30, 80, 40, 10},
            {ControlKind::Shade, 205, "", 1, 100, 198, 2, res::kNone, 2},
            {ControlKind::Shade, 204, "Frame", 100, 90, 90, 20, res::kNone, 0x8001},
            {ControlKind::PushButton, 252, "&Add", 5, 105, 32, 20},
            {ControlKind::BitmapButton, 267, "&Toggle", 40, 105, 32, 20},
            {ControlKind::PictureStatic, 262, "", 75, 105, 32, 20},
            {ControlKind::BitmapButton, 1, "", 110, 105, 32, 20, res::kDefault},
            {ControlKind::BitmapButton, 998, "&Help", 150, 105, 32, 20},
            {ControlKind::BitmapButton, 2, "", 110, 105, 32, 20, res::kHidden},
        },
    };
    return dialog;
}

// A second dialog, opened from the first in nesting tests.
inline const res::DialogTemplate& innerDialog()
{
    using res::ControlKind;
    // Tests rely on these numbers: scripts wait for dialog 501, a click on 1 presses OK, and 2 is
    // the result of a dialog that is cancelled or closed.
    static const res::DialogTemplate dialog{
        501,
        "Inner",
        10,
        10,
        100,
        50,
        res::kDialogSystemMenu,
        {
            {ControlKind::Edit, 300, "", 5, 5, 30, 12, res::kBorder},
            {ControlKind::PushButton, 1, "&OK", 5, 25, 32, 20, res::kDefault},
            {ControlKind::PushButton, 2, "&Cancel", 50, 25, 32, 20},
        },
    };
    return dialog;
}

} // namespace stochord::test
