/*
 * Builds the transition grid dialog, with the large note grid at the left and a column of tools
 * beside it: a length grid, paint weight, row commands, preset shapes and shifting. The template
 * starts with no controls and is filled through a reference, block by block. Preset ids, captions
 * and labels come from kPresetShapes, while the blocks around them stand at fixed heights, so the
 * number of shapes is bounded by the layout.
 */
#include "presets/PresetShapes.h"
#include "resources/CommandIds.h"
#include "resources/DialogTemplateParts.h"

#include <string>
#include <vector>

namespace stochord::res::detail {

namespace {
constexpr ControlKind Button = ControlKind::PushButton;
constexpr ControlKind Text = ControlKind::StaticText;

// The two tables are drawn by the dialog itself over these frames.
constexpr int kNoteGridFrame = 900;
constexpr int kLengthGridFrame = 901;
constexpr int kLegendFrame = 902;
// The blocks of this column are up to 138 units wide and so end at 508, leaving the same margin of
// 4 before the dialog's edge at 512 as the note grid has at the left.
constexpr int kRightColumn = 370;
} // namespace

DialogTemplate transitionGridDialog()
{
    DialogTemplate d{
        DLG_TRANSITION_GRID, "Transition Grid", 5, 5, 512, 414, kDialogSystemMenu | kDialogSizingBorder, {},
    };
    auto& c = d.controls;
    constexpr int x = kRightColumn;
    c.push_back(control(Text, 910, "&Notes: from the key in the row to the key in the column", 4, 3, 300, 9));
    c.push_back(control(ControlKind::BlackFrame, kNoteGridFrame, "", 4, 14, 358, 356));
    // Under the grid: the colour scale, the dead ends, the status line.
    c.push_back(control(ControlKind::BlackFrame, kLegendFrame, "", 4, 373, 358, 10));
    c.push_back(control(Text, 943, "", 4, 386, 358, 10));
    c.push_back(control(Text, 940, "", 4, 400, 358, 10));

    c.push_back(control(Text, 911, "Length&s: from row to column", x, 3, 138, 9));
    c.push_back(control(ControlKind::BlackFrame, kLengthGridFrame, "", x, 14, 138, 128));

    c.push_back(label("Pa&int weight:", x, 150, 52, 8));
    // kGroup marks the first control of each block that takes input: this field, Clear Row, the
    // first preset button, the shift field and OK.
    c.push_back(edit(920, x + 54, 148, 18, 12, 2, kBorder | kTabStop | kGroup));
    c.push_back(label("(0 to 99)", x + 76, 150, 40, 8));

    c.push_back(label("The row at the cursor:", x, 166, 100, 8));
    c.push_back(control(Button, 931, "Clea&r Row", x, 176, 44, 14, kTabStop | kGroup));
    c.push_back(control(Button, 932, "Cop&y Row", x + 47, 176, 44, 14, kTabStop));
    c.push_back(control(Button, 933, "Paste Ro&w", x + 94, 176, 44, 14, kTabStop));

    // The preset shapes of the track dialogs, in two columns. The labels
    // carry no mnemonic: their buttons have it.
    static const std::vector<std::string> labels = [] {
        // The texts are built on the first call and kept until the program ends, so a label that
        // refers to them stays valid after this function returns. A local vector would not give
        // that.
        std::vector<std::string> texts;
        for (const PresetShape& shape : kPresetShapes) {
            std::string text(shape.label);
            std::erase(text, '&');
            texts.push_back(text);
        }
        return texts;
    }();
    constexpr int kPresetTop = 206;
    constexpr int kPresetRow = 18;
    for (int i = 0; i < kPresetShapeCount; ++i) {
        // The remainder picks the column and the quotient the row: shape 3 lands at x 370 + 6 + 68
        // = 444 and y 206 + 18 = 224.
        const int px = x + 6 + (i % 2) * 68;
        const int py = kPresetTop + (i / 2) * kPresetRow;
        const std::uint32_t flags = i == 0 ? (kTabStop | kGroup) : kTabStop;
        c.push_back(control(ControlKind::BitmapButton, kPresetShapes[i].id, kPresetShapes[i].caption, px, py,
                            18, 15, flags));
        c.push_back(label(labels[static_cast<std::size_t>(i)], px + 21, py + 4, 36, 8));
    }
    // Rounds up, so an odd last shape still gets a row: five shapes need three. The shade ends at
    // 206 + 18 * rows; three rows end at 260, above the Shift button at 266, but a fourth would
    // reach 278 and run into it.
    const int presetRows = (kPresetShapeCount + 1) / 2;
    c.push_back(shade(206, "Give the row a shape", x, 194, 138, 12 + presetRows * kPresetRow, kShadeGroup));

    c.push_back(label("Shift by semi&tones:", x, 270, 68, 8));
    c.push_back(edit(921, x + 70, 268, 20, 12, 3, kBorder | kTabStop | kGroup));
    c.push_back(control(Button, 934, "Shi&ft", x + 94, 266, 44, 14, kTabStop));

    c.push_back(control(Text, 941,
                        "Click or drag paints the weight; the right button paints 0.\n"
                        "Type a number into the cell at the cursor; the arrows move it.\n"
                        "The wheel turns a cell up or down. Delete clears it.",
                        x, 288, 138, 60));

    c.push_back(shade(205, "", x, 382, 138, 2, kShadeHorizontalDip));
    c.push_back(control(Button, kIdOk, "", x + 2, 388, 32, 20, kDefault | kTabStop | kGroup));
    c.push_back(control(Button, kIdCancel, "", x + 44, 388, 32, 20, kTabStop));
    c.push_back(control(Button, kIdHelp, "&Help", x + 86, 388, 32, 20, kTabStop));
    return d;
}

} // namespace stochord::res::detail
