#pragma once

// Where the preset shapes' buttons and labels stand in the two dialogs that
// have them, for any number of shapes: six keep their long-standing places,
// another number shares the room evenly. Dialog units.

namespace stochord::res {

struct PresetCell {
    int buttonX;
    int buttonY;
    int labelX;
    int labelY;
    int labelWidth;
};

inline constexpr int kPresetButtonWidth = 18;
inline constexpr int kPresetButtonHeight = 15;
inline constexpr int kPresetLabelHeight = 8;

// Rhythm Assignments: one row under the bars, inside the shade from x 3 to 190.
// Room for nine.
constexpr PresetCell rhythmPresetCell(int shape, int count)
{
    constexpr int kSixX[] = {4, 35, 65, 96, 133, 161};
    constexpr int kSixLabelWidth[] = {24, 24, 26, 32, 21, 27};
    if (count == 6)
        return {kSixX[shape], 173, kSixX[shape], 190, kSixLabelWidth[shape]};
    const int width = 187 / count;
    return {4 + shape * width, 173, 4 + shape * width, 190, width - 2};
}

// The random track dialog: two rows of cells in the shade from x 174 to 294,
// three to a row for up to six shapes, more to a row for more. Room for twelve.
constexpr PresetCell trackPresetCell(int shape, int count)
{
    const int columns = count <= 6 ? 3 : (count + 1) / 2;
    const int width = 120 / columns;
    const int cellX = 174 + width * (shape % columns);
    const int cellY = 86 + 28 * (shape / columns);
    // Labels keep a margin of 4 where the cells are wide, 1 where they are narrow.
    const int margin = width >= 40 ? 4 : 1;
    return {cellX + (width - kPresetButtonWidth) / 2, cellY, cellX + margin, cellY + 16, width - 2 * margin};
}

} // namespace stochord::res
