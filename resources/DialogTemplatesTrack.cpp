/*
 * Builds the track dialogs: the track list, the two settings dialogs and the note editor. Both
 * settings dialogs come from trackSettingsDialog, which branches on the kind for the id, the
 * title, the keyboard controls, the area at the right and the Toggle button. The note editor
 * reuses appendKeyFields, so its fields have the ids and places of the random keyboard. Key
 * positions come from KeyboardLayout.h and preset positions from PresetLayout.h, so a change there
 * moves controls in several dialogs at once.
 */
#include "presets/PresetShapes.h"
#include "resources/CommandIds.h"
#include "resources/DialogTemplateParts.h"
#include "resources/KeyboardLayout.h"
#include "resources/PresetLayout.h"

namespace stochord::res::detail {

namespace {

constexpr ControlKind Picture = ControlKind::PictureStatic;
constexpr ControlKind Button = ControlKind::PushButton;
constexpr ControlKind Bitmap = ControlKind::BitmapButton;
constexpr ControlKind Text = ControlKind::StaticText;

// Appends one text field a key, with ids 840..888. Key 13, a black key, gets id 853 and stands at
// x 4 + 10 * 7 + 5 = 79 in the upper row, y 2. Each field carries kGroup and so forms a group of
// its own.
void appendKeyFields(std::vector<ControlTemplate>& controls)
{
    for (int key = 0; key < kKeyCount; ++key) {
        controls.push_back(edit(kFirstKeyId + key, keyFieldX(key), keyFieldY(key), kKeyFieldWidth,
                                kKeyFieldHeight, 2, kNoBorder | kGroup | kTabStop));
    }
}

// The boxes take the same ids as the text fields, so a dialog may hold one set or the other, not
// both. Key 0 has its field at x 4 and its box at x 5.
void appendKeyBoxes(std::vector<ControlTemplate>& controls)
{
    for (int key = 0; key < kKeyCount; ++key) {
        controls.push_back(control(ControlKind::AutoCheckBox, kFirstKeyId + key, "", keyBoxX(key),
                                   keyFieldY(key), kKeyBoxSize, kKeyBoxSize, kTabStop));
    }
}

enum class TrackDialogKind { Random, Conditional };

// Dialogs 402 and 406 share everything but the key controls and the area at the right,
// which holds the preset buttons in 402 and a picture in 406.
DialogTemplate trackSettingsDialog(TrackDialogKind kind)
{
    // Everything below tests this flag, so a third TrackDialogKind would be built as the
    // conditional dialog unless each branch is extended.
    const bool random = kind == TrackDialogKind::Random;
    DialogTemplate d{
        random ? DLG_RANDOM_TRACK : DLG_CONDITIONAL_TRACK,
        random ? "Edit Track Settings - Random Probabilities"
               : "Edit Track Settings - Conditional Probabilities",
        5,
        5,
        296,
        177,
        kDialogSystemMenu,
        {},
    };
    auto& c = d.controls;

    // Keyboard: the drawing fills the band between the black-key row (y 2..9) and the white-key
    // row (y 34..41); white key w of the drawing spans x 3+10w .. 13+10w.
    c.push_back(control(ControlKind::GroupBox, 666, "", 0, 0, 296, 44));
    c.push_back(control(Picture, 262, "", 3, 10, 291, 23));
    if (random) {
        appendKeyFields(c);
    } else {
        appendKeyBoxes(c);
    }

    // Settings block, each label right before the control its mnemonic leads to.
    c.push_back(label("De&sc.", 6, 50, 24, 8));
    c.push_back(edit(312, 32, 48, 114, 12, 50, kBorder | kTabStop));
    c.push_back(label("&Measure Start", 6, 64, 50, 8));
    c.push_back(edit(300, 58, 62, 20, 12, 3, kBorder | kTabStop));
    c.push_back(label("End", 84, 64, 14, 8));
    c.push_back(edit(301, 100, 62, 20, 12, 3, kBorder | kTabStop));
    c.push_back(label("T&ime Signature", 6, 78, 52, 8));
    // The upper number is a combo that also accepts typing; the lower one, 604, offers just the
    // entries of its list.
    c.push_back(control(ControlKind::DropDownCombo, 603, "", 60, 76, 24, 70, kVScroll | kTabStop));
    c.push_back(label("/", 86, 78, 4, 8, kCentered));
    c.push_back(control(ControlKind::DropDownList, 604, "", 92, 76, 24, 70, kVScroll | kTabStop));
    c.push_back(label("&Tempo (beats/min)", 6, 92, 66, 8));
    c.push_back(control(Text, 302, "", 74, 92, 18, 8, kCentered | kBorder));
    c.push_back(control(ControlKind::HorizontalScrollBar, 801, "", 6, 102, 140, 9, kTabStop));
    // The ends of the tempo range are fixed texts here, so a change of the bar's range has to be
    // made in these two labels as well.
    c.push_back(label("10", 4, 112, 12, 7, kCentered));
    c.push_back(label("400", 132, 112, 16, 7, kCentered));
    c.push_back(control(ControlKind::GroupBox, 665, "&Octave Displacement", 4, 121, 144, 25));
    constexpr std::string_view octaves[5] = {"-2", "-1", "0", "+1", "+2"};
    // The id is 502 plus the displacement: "+1" is i = 3, id 503, at x 12 + 81 = 93. The first
    // button alone opens the group and takes the tab stop.
    for (int i = 0; i < 5; ++i) {
        c.push_back(control(ControlKind::RadioButton, 500 + i, octaves[i], 12 + 27 * i, 132, 22, 10,
                            i == 0 ? kGroup | kTabStop : kNone));
    }

    // Volume in the middle: top is loudest.
    c.push_back(label("&Volume", 147, 48, 30, 8, kCentered));
    // kGroup here also ends the group of the octave buttons, which would otherwise run on into the
    // volume bar.
    c.push_back(control(ControlKind::VerticalScrollBar, 808, "", 156, 58, 9, 76, kGroup | kTabStop));
    c.push_back(control(Text, 313, "", 152, 137, 18, 8, kCentered | kBorder));

    // Patch and channel at the right; drop-down heights include the opened list.
    c.push_back(label("&Patch", 180, 49, 21, 8));
    c.push_back(control(ControlKind::DropDownList, 601, "", 203, 47, 91, 80, kVScroll | kTabStop));
    c.push_back(label("MI&DI Channel", 176, 63, 50, 8));
    c.push_back(control(ControlKind::DropDownList, 600, "", 228, 61, 28, 80, kVScroll | kTabStop));

    if (random) {
        c.push_back(shade(204, "Probability Distributions", 174, 75, 120, 71, kShadeGroup));
        for (int i = 0; i < kPresetShapeCount; ++i) {
            const PresetShape& shape = kPresetShapes[i];
            // Six shapes give three columns of 40 units: shape 4 falls in the second column of the
            // second row, with its button at x 214 + 11 = 225, y 114, and its label at x 218, y
            // 130, 32 wide.
            const PresetCell cell = trackPresetCell(i, kPresetShapeCount);
            c.push_back(control(Bitmap, shape.id, shape.caption, cell.buttonX, cell.buttonY,
                                kPresetButtonWidth, kPresetButtonHeight,
                                i == 0 ? kGroup | kTabStop : kTabStop));
            c.push_back(
                label(shape.label, cell.labelX, cell.labelY, cell.labelWidth, kPresetLabelHeight, kCentered));
        }
    } else {
        // Fills the same area as the shade of the random dialog, down to y 146, just above the
        // dividing line at 150.
        c.push_back(control(Picture, 278, "", 174, 76, 120, 70));
    }

    c.push_back(shade(-1, "", 1, 150, 294, 2, kShadeHorizontalDip));
    // Toggle writes the fields of the random keyboard; the conditional dialog has none.
    c.push_back(
        control(Bitmap, 267, "&Toggle", 20, 154, 32, 20, random ? kGroup | kTabStop : kGroup | kDisabled));
    // The five buttons stand 56 units apart, from 20 to 244, which leaves 20 free at either end of
    // the 296-unit dialog.
    c.push_back(control(Bitmap, 251, "&Rhythm", 76, 154, 32, 20, kTabStop));
    c.push_back(control(Button, kIdOk, "&OK", 132, 154, 32, 20, kDefault | kTabStop));
    c.push_back(control(Button, kIdCancel, "&Cancel", 188, 154, 32, 20, kTabStop));
    c.push_back(control(Button, kIdHelp, "&Help", 244, 154, 32, 20, kTabStop));
    return d;
}

} // namespace

// The column heads are separate texts above the list, all with id 206, so they can't be told apart
// by id, and moving a column means moving its head too. The hidden Cancel button lies exactly on
// the OK button; if it were shown, the two would overlap.
DialogTemplate trackViewDialog()
{
    return DialogTemplate{
        DLG_TRACK_VIEW,
        "Track View",
        5,
        5,
        266,
        162,
        kDialogSystemMenu,
        {
            control(ControlKind::ListBox, 700, "Track View", 5, 13, 256, 120,
                    kBorder | kVScroll | kTabStop | kNotify | kDisableNoScroll),
            control(Button, 253, "&Edit", 7, 140, 32, 20, kGroup | kTabStop),
            control(Button, 252, "&Add", 51, 140, 32, 20, kTabStop),
            control(Button, 254, "&Delete", 95, 140, 32, 20, kTabStop),
            control(Button, 276, "&Generate", 139, 140, 32, 20, kTabStop),
            control(Button, kIdOk, "", 183, 140, 32, 20, kTabStop),
            control(Button, kIdHelp, "&Help", 227, 140, 32, 20, kTabStop),
            control(Text, 206, "Start", 5, 3, 18, 8),
            control(Text, 206, "End", 27, 3, 15, 8),
            control(Text, 206, "Ch", 48, 3, 10, 8),
            control(Text, 206, "Patch", 64, 3, 68, 8),
            shade(207, "", 4, 2, 257, 10, kShadeBox),
            control(Text, 206, "Description", 135, 3, 115, 8),
            shade(205, "", 1, 136, 264, 2, kShadeHorizontalDip),
            control(Button, kIdCancel, "", 183, 140, 32, 20, kHidden),
        },
    };
}

// The kind stays private to this file; callers choose a dialog by function.
DialogTemplate randomTrackDialog()
{
    return trackSettingsDialog(TrackDialogKind::Random);
}

DialogTemplate conditionalTrackDialog()
{
    return trackSettingsDialog(TrackDialogKind::Conditional);
}

DialogTemplate noteEditDialog()
{
    // The caption is set when the dialog opens: it names the edited key.
    DialogTemplate d{
        DLG_NOTE_EDIT, "", 9, 56, 296, 74, kDialogSystemMenu | kDialogSizingBorder, {},
    };
    // The key fields go in first and so come before the buttons in the control order.
    appendKeyFields(d.controls);
    d.controls.push_back(control(Button, kIdOk, "Button", 78, 51, 32, 20, kDefault | kTabStop));
    d.controls.push_back(control(Button, kIdCancel, "Button", 132, 51, 32, 20, kTabStop));
    d.controls.push_back(control(Button, kIdHelp, "&Help", 186, 51, 32, 20, kTabStop));
    // Has the id and top left corner of the settings dialogs' keyboard picture, which is what the
    // positions of the key fields are laid out for. Moving it would shift the drawn keys away from
    // their fields.
    d.controls.push_back(control(Picture, 262, "", 3, 10, 32, 24));
    d.controls.push_back(shade(263, "", 1, 46, 294, 2, kShadeHorizontalDip));
    d.controls.push_back(shade(264, "", 0, 0, 296, 44, kShadeGroup));
    return d;
}

} // namespace stochord::res::detail
