/*
 * Checks the geometry of the preset cells that two layout functions return, without opening a
 * window. For each number of shapes up to a dialog's room, the test asks the layout function for
 * one cell after another, turns it into a button box and a label box, and holds both against the
 * shade and against the boxes placed before them.
 */
#include "resources/PresetLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace stochord::res {
namespace {

struct Box {
    int x, y, width, height;
    // Edges may coincide: in the shade {3, 161, 187, 39} a box may reach x = 190 and y = 200
    // exactly.
    bool inside(const Box& outer) const
    {
        return x >= outer.x && y >= outer.y && x + width <= outer.x + outer.width &&
               y + height <= outer.y + outer.height;
    }
    // The comparisons are strict, so boxes that merely touch do not overlap: one at x = 10 with
    // width 5 leaves x = 15 free for its neighbour.
    bool overlaps(const Box& other) const
    {
        return x < other.x + other.width && other.x < x + width && y < other.y + other.height &&
               other.y < y + height;
    }
};

// However many shapes the table holds, up to what each dialog has room for,
// every button and label stays inside its shade, under its own button, and
// clear of the others.
TEST(PresetLayout, AnyNumberOfShapesUpToTheRoomFitsTheShadeWithoutOverlaps)
{
    struct Case {
        const char* dialog;
        PresetCell (*cell)(int, int);
        Box shade;
        int room;
    };
    const Case cases[] = {
        {"Rhythm Assignments", rhythmPresetCell, {3, 161, 187, 39}, 9},
        {"random track dialog", trackPresetCell, {174, 75, 120, 71}, 12},
    };
    for (const auto& c : cases) {
        for (int count = 1; count <= c.room; ++count) {
            std::vector<Box> buttons;
            std::vector<Box> labels;
            for (int shape = 0; shape < count; ++shape) {
                const PresetCell cell = c.cell(shape, count);
                const Box button{cell.buttonX, cell.buttonY, kPresetButtonWidth, kPresetButtonHeight};
                const Box label{cell.labelX, cell.labelY, cell.labelWidth, kPresetLabelHeight};
                EXPECT_TRUE(button.inside(c.shade))
                    << c.dialog << ", " << count << " shapes, button " << shape;
                EXPECT_TRUE(label.inside(c.shade)) << c.dialog << ", " << count << " shapes, label " << shape;
                EXPECT_GE(label.y, button.y + button.height) << c.dialog << ", " << count << " shapes";
                EXPECT_GE(label.width, kPresetButtonWidth) << c.dialog << ", " << count << " shapes";
                // A box joins its list only after these comparisons, so each pair of buttons is
                // tested once and no box is compared with itself.
                for (const Box& other : buttons)
                    EXPECT_FALSE(button.overlaps(other))
                        << c.dialog << ", " << count << " shapes, button " << shape;
                for (const Box& other : labels)
                    EXPECT_FALSE(label.overlaps(other))
                        << c.dialog << ", " << count << " shapes, label " << shape;
                buttons.push_back(button);
                labels.push_back(label);
            }
        }
    }
}

} // namespace
} // namespace stochord::res
