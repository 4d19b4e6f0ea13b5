/*
 * Builds the two dialogs that weight note lengths: one with a scroll bar for each length, the
 * other with a table of fields for each step from one length to the next. Both loop over
 * kRhythmCodes and compute control ids from the length index, so the order of the lengths is built
 * into the ids. The first dialog also places the preset shapes, whose positions come from
 * rhythmPresetCell.
 */
#include "presets/PresetShapes.h"
#include "resources/CommandIds.h"
#include "resources/DialogTemplateParts.h"
#include "resources/PresetLayout.h"

namespace stochord::res::detail {

namespace {
constexpr ControlKind Picture = ControlKind::PictureStatic;
constexpr ControlKind Button = ControlKind::PushButton;
constexpr ControlKind Text = ControlKind::StaticText;

// Note-length pictures 255..260 show bitmaps 1255..1260 (whole .. thirty-second).
constexpr int kFirstNotePicture = 255;
constexpr int kRhythmCodes = 6;
} // namespace

DialogTemplate rhythmDialog()
{
    DialogTemplate d{
        DLG_RHYTHM, "Rhythm Assignments", 40, 13, 192, 202, kDialogSystemMenu, {},
    };
    auto& c = d.controls;
    // The rows aren't evenly spaced (24, 24, 22, 23, 23), so their places are listed rather than
    // computed.
    constexpr int rowY[kRhythmCodes] = {18, 42, 66, 88, 111, 134};
    // The texts hold the bars' mnemonics; the sixth is empty, so that bar has none.
    constexpr std::string_view barText[kRhythmCodes] = {"&Whole",  "&Half",      "&Quarter",
                                                        "&Eighth", "&Sixteenth", ""};
    // One index ties a row together: k = 2 gives picture 257, bar 804 and value text 307, all
    // placed from y 66. The end labels line up with the bar's ends at 48 and 140, and the value is
    // centred under it at 94.
    for (int k = 0; k < kRhythmCodes; ++k) {
        const int y = rowY[k];
        c.push_back(control(Picture, kFirstNotePicture + k, "", 11, y, 32, 20));
        c.push_back(control(ControlKind::HorizontalScrollBar, 802 + k, barText[k], 48, y, 92, 9, kTabStop));
        c.push_back(label("0", 48, y + 9, 9, 7, kCentered));
        c.push_back(label("99", 129, y + 9, 11, 7, kCentered));
        c.push_back(control(Text, 305 + k, "", 86, y + 9, 16, 8, kCentered | kBorder));
    }

    // Buttons and labels are added in two separate passes. Both must call rhythmPresetCell with
    // the same index and count, or a label would no longer stand under its button.
    for (int i = 0; i < kPresetShapeCount; ++i) {
        const PresetShape& shape = kPresetShapes[i];
        const PresetCell cell = rhythmPresetCell(i, kPresetShapeCount);
        c.push_back(control(ControlKind::BitmapButton, shape.id, shape.caption, cell.buttonX, cell.buttonY,
                            kPresetButtonWidth, kPresetButtonHeight, i == 0 ? kGroup | kTabStop : kTabStop));
    }
    c.push_back(control(Button, kIdOk, "&OK", 153, 26, 32, 20, kDefault | kGroup | kTabStop));
    c.push_back(control(Button, kIdCancel, "&Cancel", 153, 78, 32, 20, kTabStop));
    c.push_back(control(Button, kIdHelp, "&Help", 153, 130, 32, 20, kTabStop));
    c.push_back(label("Frequency", 3, 5, 35, 8, kCentered));
    c.push_back(label("Probability Weighting", 48, 5, 72, 8, kCentered));
    c.push_back(control(ControlKind::BlackFrame, -1, "", 3, 14, 145, 142));
    for (int i = 0; i < kPresetShapeCount; ++i) {
        const PresetCell cell = rhythmPresetCell(i, kPresetShapeCount);
        c.push_back(
            label(kPresetShapes[i].label, cell.labelX, cell.labelY, cell.labelWidth, kPresetLabelHeight));
    }
    c.push_back(shade(204, "Probability Distributions      (Default: Use above prob's)", 3, 161, 187, 39,
                      kShadeGroup));
    return d;
}

DialogTemplate conditionalRhythmDialog()
{
    DialogTemplate d{
        DLG_CONDITIONAL_RHYTHM, "Conditional Rhythm Assignments", 40, 13, 192, 188, kDialogSystemMenu, {},
    };
    auto& c = d.controls;
    constexpr int rowY[kRhythmCodes] = {29, 53, 77, 99, 122, 145};
    constexpr int columnX[kRhythmCodes] = {37, 62, 87, 112, 138, 163};
    // Field 1000 + 6f + t holds the weight of the step from length f to length t.
    for (int f = 0; f < kRhythmCodes; ++f) {
        // The rows of the last two lengths sit one unit further right. The step from length 4 to
        // length 2 is field 1000 + 24 + 2 = 1026, at x 87 + 1 = 88 and y 122.
        const int shift = f >= 4 ? 1 : 0;
        for (int t = 0; t < kRhythmCodes; ++t) {
            c.push_back(edit(1000 + 6 * f + t, columnX[t] + shift, rowY[f], 12, 11, 2, kBorder | kTabStop));
        }
    }
    // The pictures are 16 x 16 units, centred over the 12-unit columns.
    constexpr int pictureRowY[kRhythmCodes] = {27, 51, 75, 97, 120, 143};
    constexpr int pictureColumnX[kRhythmCodes] = {35, 60, 85, 110, 136, 161};
    for (int k = 0; k < kRhythmCodes; ++k) {
        c.push_back(control(Picture, kFirstNotePicture + k, "", 13, pictureRowY[k], 16, 16));
    }
    // The column heads reuse the ids of the row heads, so each of 255..260 occurs twice in this
    // dialog and a search by id can't tell the two apart. The same goes for 262, used by both
    // "From" and "To".
    for (int k = 0; k < kRhythmCodes; ++k) {
        c.push_back(control(Picture, kFirstNotePicture + k, "", pictureColumnX[k], 9, 16, 16));
    }
    c.push_back(control(Text, 262, "From", 13, 19, 17, 7));
    c.push_back(control(Text, 262, "To", 35, 1, 8, 7));
    c.push_back(shade(261, "", 1, 162, 190, 1, kShadeHorizontalDip));
    c.push_back(control(Button, kIdOk, "&OK", 33, 166, 32, 20, kDefault | kGroup | kTabStop));
    c.push_back(control(Button, kIdCancel, "&Cancel", 87, 166, 32, 20, kTabStop));
    c.push_back(control(Button, kIdHelp, "&Help", 141, 166, 32, 20, kTabStop));
    return d;
}

} // namespace stochord::res::detail
