/*
 * Compares the dialog templates handed out by allDialogTemplates and findDialogTemplate with
 * places, sizes, styles and texts written down here. Small lookups carry the tests: one turns a
 * number into a template, others pick controls out of it by id, and the results are then held
 * against tables or against each other. Where a table would say too little, the tests check
 * relations instead, such as one control lying inside another, a label leading to its field, or no
 * two controls overlapping. The order of the controls in a template counts as well as their
 * values, because tab order and the first of several equal ids depend on it. The tests only read
 * the templates, so they can run in any order.
 */
#include "resources/DialogTemplate.h"
#include "resources/CommandIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace stochord::res {
namespace {

using K = ControlKind;

// Gives the template by reference and throws if there is none, so that a missing dialog fails the
// test that asked for it and no null pointer is followed. Where a missing dialog is the point of
// the check, findDialogTemplate is called directly.
const DialogTemplate& dialog(int id)
{
    const DialogTemplate* d = findDialogTemplate(id);
    if (d == nullptr) {
        throw std::runtime_error("no dialog " + std::to_string(id));
    }
    return *d;
}

// Returns the controls in the order in which the template lists them, and an empty list if the id
// isn't there. The pointers lead into the template, so they hold only as long as its list of
// controls is left alone.
std::vector<const ControlTemplate*> controlsWithId(const DialogTemplate& d, int id)
{
    std::vector<const ControlTemplate*> found;
    for (const ControlTemplate& c : d.controls) {
        if (c.id == id) {
            found.push_back(&c);
        }
    }
    return found;
}

// Null means either that no control has the id or that several have it. A test that finds the
// result not null has therefore also shown that the id is unique in that dialog.
const ControlTemplate* onlyControl(const DialogTemplate& d, int id)
{
    const auto found = controlsWithId(d, id);
    return found.size() == 1 ? found.front() : nullptr;
}

// Shared edges count as inside: a control at x 5 with width 10 fits a frame from 0 to 15, since 15
// <= 15. Both must use the same coordinates, those of the dialog.
bool inside(const ControlTemplate& inner, const ControlTemplate& outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.cx <= outer.x + outer.cx &&
           inner.y + inner.cy <= outer.y + outer.cy;
}

TEST(DialogTemplates, EveryResourceExistsWithCaptionPlaceAndWindowStyle)
{
    struct Row {
        int id;
        std::string caption;
        int x, y, cx, cy;
        std::uint32_t flags;
    };
    // The rows stand in the order in which the templates must be listed, lowest number first. A
    // new dialog needs its row here at the right place, or the count and the order below both
    // fail.
    const std::vector<Row> expected{
        {400, "About", 40, 7, 109, 139, kDialogSystemMenu},
        {401, "Track View", 5, 5, 266, 162, kDialogSystemMenu},
        {402, "Edit Track Settings - Random Probabilities", 5, 5, 296, 177, kDialogSystemMenu},
        {403, "Rhythm Assignments", 40, 13, 192, 202, kDialogSystemMenu},
        {404, "More About", 5, 5, 233, 166, kDialogSystemMenu},
        {405, "Generate Song", 54, 26, 150, 104, kDialogNone},
        {406, "Edit Track Settings - Conditional Probabilities", 5, 5, 296, 177, kDialogSystemMenu},
        {407, "Conditional Rhythm Assignments", 40, 13, 192, 188, kDialogSystemMenu},
        {408, "", 9, 56, 296, 74, kDialogSystemMenu | kDialogSizingBorder},
        {409, "Transition Grid", 5, 5, 512, 414, kDialogSystemMenu | kDialogSizingBorder},
        {410, "Sound Output", 20, 20, 232, 238, kDialogSystemMenu},
        {420, "Take History", 20, 20, 260, 150, kDialogSystemMenu},
        {32512, "File Open", 20, 20, 194, 132, kDialogSystemMenu},
        {32513, "File Save As", 20, 20, 164, 132, kDialogSystemMenu},
    };

    const auto& all = allDialogTemplates();

    // Ends the test on a wrong count, because the loop reads all[i] for each expected row.
    ASSERT_EQ(all.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Row& row = expected[i];
        SCOPED_TRACE("dialog " + std::to_string(row.id));
        EXPECT_EQ(all[i].id, row.id) << "resource-number order";
        // Fetched by its number as well as by its index, so that both ways to a template are
        // covered.
        const DialogTemplate* d = findDialogTemplate(row.id);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->caption, row.caption);
        EXPECT_EQ(d->x, row.x);
        EXPECT_EQ(d->y, row.y);
        EXPECT_EQ(d->cx, row.cx);
        EXPECT_EQ(d->cy, row.cy);
        // The dialog's flags must match exactly, unlike those of the controls further down, where
        // extra flags are let through.
        EXPECT_EQ(d->flags, row.flags);
    }
    // 399 lies just below the lowest number, and an unknown number gives null rather than a
    // neighbouring dialog.
    EXPECT_EQ(findDialogTemplate(399), nullptr);
    EXPECT_EQ(dialog(32512).fontFace, "Helv");
    EXPECT_EQ(dialog(32513).fontPoints, 8);
}

// Controls whose every detail is fixed, as they stand in the resource script.
struct Expected {
    int dialog;
    K kind;
    int id;
    std::string text;
    int x, y, cx, cy;
    std::uint32_t flags = kNone; // must all be set
    // Compared exactly, so a row that leaves it out expects 0.
    std::uint32_t shadeStyle = 0;
};

// The table is built on the first call and kept, so the reference stays good. Id and position
// together pick a control: the five column headings of dialog 401 share the id 206 and differ only
// in where they stand.
const std::vector<Expected>& fixedControls()
{
    static const std::vector<Expected> rows{
        {400, K::Shade, 213, "", 10, 9, 90, 45, kNone, 0x8001},
        {400, K::StaticText, 214, "", 12, 11, 86, 41, kCentered},
        {400, K::StaticText, 214, "", 12, 62, 86, 42, kCentered},
        {400, K::Shade, 212, "", 7, 111, 94, 2, kNone, 2},
        {400, K::PushButton, 1, "&OK", 7, 116, 33, 20, kDefault},
        {400, K::PushButton, 261, "&More", 70, 116, 32, 20},
        {400, K::PushButton, 2, "", 7, 116, 30, 20, kHidden},

        {404, K::StaticText, -1, "", 53, 10, 135, 43, kCentered},
        {404, K::StaticText, -1, "", 57, 75, 118, 33, kCentered},
        {404, K::StaticText, -1, "", 52, 119, 129, 16, kCentered},
        {404, K::PictureStatic, 264, "", 5, 18, 44, 32},
        {404, K::PictureStatic, 263, "", 195, 17, 33, 32},
        {404, K::PictureStatic, 265, "", 5, 75, 44, 32},
        {404, K::PictureStatic, 266, "", 195, 75, 33, 32},
        {404, K::Shade, 217, "", 0, 139, 233, 2, kNone, 2},
        {404, K::PushButton, 1, "&OK", 100, 143, 32, 20, kDefault},
        {404, K::PushButton, 2, "", 100, 143, 32, 20, kHidden},

        {405, K::PictureStatic, 277, "", 0, 0, 147, 29},
        {405, K::Shade, 102, "", 1, 79, 149, 4, kNone, 2},
        {405, K::Edit, -1, "They're playing our song!", 33, 34, 84, 12, kCentered | kDisabled | kNoBorder},
        {405, K::PushButton, 2, "", 59, 82, 32, 20, kDefault},

        {401, K::ListBox, 700, "Track View", 5, 13, 256, 120, kBorder | kVScroll | kTabStop | kNotify},
        {401, K::PushButton, 253, "&Edit", 7, 140, 32, 20, kGroup},
        {401, K::PushButton, 252, "&Add", 51, 140, 32, 20},
        {401, K::PushButton, 254, "&Delete", 95, 140, 32, 20},
        {401, K::PushButton, 276, "&Generate", 139, 140, 32, 20},
        {401, K::PushButton, 1, "", 183, 140, 32, 20},
        {401, K::PushButton, 998, "&Help", 227, 140, 32, 20},
        {401, K::StaticText, 206, "Start", 5, 3, 18, 8},
        {401, K::StaticText, 206, "End", 27, 3, 15, 8},
        {401, K::StaticText, 206, "Ch", 48, 3, 10, 8},
        {401, K::StaticText, 206, "Patch", 64, 3, 68, 8},
        {401, K::Shade, 207, "", 4, 2, 257, 10, kNone, 1},
        {401, K::StaticText, 206, "Description", 135, 3, 115, 8},
        {401, K::Shade, 205, "", 1, 136, 264, 2, kNone, 2},
        {401, K::PushButton, 2, "", 183, 140, 32, 20, kHidden},

        {403, K::PictureStatic, 255, "", 11, 18, 32, 20},
        {403, K::PictureStatic, 256, "", 11, 42, 32, 20},
        {403, K::PictureStatic, 257, "", 11, 66, 32, 20},
        {403, K::PictureStatic, 258, "", 11, 88, 32, 20},
        {403, K::PictureStatic, 259, "", 11, 111, 32, 20},
        {403, K::PictureStatic, 260, "", 11, 134, 32, 20},
        {403, K::HorizontalScrollBar, 802, "&Whole", 48, 18, 92, 9, kTabStop},
        {403, K::HorizontalScrollBar, 803, "&Half", 48, 42, 92, 9, kTabStop},
        {403, K::HorizontalScrollBar, 804, "&Quarter", 48, 66, 92, 9, kTabStop},
        {403, K::HorizontalScrollBar, 805, "&Eighth", 48, 88, 92, 9, kTabStop},
        {403, K::HorizontalScrollBar, 806, "&Sixteenth", 48, 111, 92, 9, kTabStop},
        {403, K::HorizontalScrollBar, 807, "", 48, 134, 92, 9, kTabStop},
        {403, K::StaticText, 305, "", 86, 27, 16, 8, kCentered | kBorder},
        {403, K::StaticText, 306, "", 86, 51, 16, 8, kCentered | kBorder},
        {403, K::StaticText, 307, "", 86, 75, 16, 8, kCentered | kBorder},
        {403, K::StaticText, 308, "", 86, 97, 16, 8, kCentered | kBorder},
        {403, K::StaticText, 309, "", 86, 120, 16, 8, kCentered | kBorder},
        {403, K::StaticText, 310, "", 86, 143, 16, 8, kCentered | kBorder},
        {403, K::StaticText, -1, "0", 48, 143, 9, 7, kCentered},
        {403, K::StaticText, -1, "99", 129, 143, 11, 7, kCentered},
        {403, K::BitmapButton, 275, "&Cauchy", 4, 173, 18, 15},
        {403, K::BitmapButton, 270, "&Linear", 35, 173, 18, 15},
        {403, K::BitmapButton, 272, "&Uniform", 65, 173, 18, 15},
        {403, K::BitmapButton, 271, "&Gaussian", 96, 173, 18, 15},
        {403, K::BitmapButton, 273, "&Exponential", 133, 173, 18, 15},
        {403, K::BitmapButton, 274, "&Poisson", 161, 173, 18, 15},
        {403, K::PushButton, 1, "&OK", 153, 26, 32, 20, kDefault},
        {403, K::PushButton, 2, "&Cancel", 153, 78, 32, 20},
        {403, K::PushButton, 998, "&Help", 153, 130, 32, 20},
        {403, K::StaticText, -1, "Frequency", 3, 5, 35, 8, kCentered},
        {403, K::StaticText, -1, "Probability Weighting", 48, 5, 72, 8, kCentered},
        {403, K::BlackFrame, -1, "", 3, 14, 145, 142},
        {403, K::StaticText, -1, "&Cauchy", 4, 190, 24, 8},
        {403, K::StaticText, -1, "&Linear", 35, 190, 24, 8},
        {403, K::StaticText, -1, "&Uniform", 65, 190, 26, 8},
        {403, K::StaticText, -1, "&Gaussian", 96, 190, 32, 8},
        {403, K::StaticText, -1, "&Expon", 133, 190, 21, 8},
        {403, K::StaticText, -1, "&Poisson", 161, 190, 27, 8},
        {403, K::Shade, 204, "Probability Distributions      (Default: Use above prob's)", 3, 161, 187, 39,
         kNone, 0x8001},

        {407, K::StaticText, 262, "From", 13, 19, 17, 7},
        {407, K::StaticText, 262, "To", 35, 1, 8, 7},
        {407, K::Shade, 261, "", 1, 162, 190, 1, kNone, 2},
        {407, K::PushButton, 1, "&OK", 33, 166, 32, 20, kDefault},
        {407, K::PushButton, 2, "&Cancel", 87, 166, 32, 20},
        {407, K::PushButton, 998, "&Help", 141, 166, 32, 20},

        {408, K::PushButton, 1, "Button", 78, 51, 32, 20, kDefault},
        {408, K::PushButton, 2, "Button", 132, 51, 32, 20},
        {408, K::PushButton, 998, "&Help", 186, 51, 32, 20},
        {408, K::PictureStatic, 262, "", 3, 10, 32, 24},
        {408, K::Shade, 263, "", 1, 46, 294, 2, kNone, 2},
        {408, K::Shade, 264, "", 0, 0, 296, 44, kNone, 0x8001},
    };
    return rows;
}

// Each row is looked up by id, kind and corner; size, flags, shade style and text are checked
// afterwards one by one. A control that has moved is thus reported as not found, while one with a
// wrong width names the width.
TEST(DialogTemplates, ControlsFixedByTheResourceScriptStandAsGiven)
{
    for (const Expected& e : fixedControls()) {
        SCOPED_TRACE("dialog " + std::to_string(e.dialog) + " control " + std::to_string(e.id) + " at " +
                     std::to_string(e.x) + "," + std::to_string(e.y));
        const DialogTemplate& d = dialog(e.dialog);
        const auto it = std::find_if(d.controls.begin(), d.controls.end(), [&](const ControlTemplate& c) {
            return c.id == e.id && c.x == e.x && c.y == e.y && c.kind == e.kind;
        });
        // Has to stop the test here, since the lines below read through the iterator.
        ASSERT_NE(it, d.controls.end());
        // Credit texts are ours to write; every other text is fixed.
        const bool credit = (e.dialog == 400 && e.id == 214) || (e.dialog == 404 && e.id == -1);
        // For the credit blocks the table holds an empty text that is not compared; their place
        // and size still are.
        if (!credit) {
            EXPECT_EQ(it->text, e.text);
        }
        EXPECT_EQ(it->cx, e.cx);
        EXPECT_EQ(it->cy, e.cy);
        // Passes if the control has at least the flags of the row. One that expects kCentered also
        // accepts kCentered | kBorder, and a row with kNone accepts anything.
        EXPECT_EQ(it->flags & e.flags, e.flags);
        EXPECT_EQ(it->shadeStyle, e.shadeStyle);
    }
}

TEST(DialogTemplates, AboutBoxTextBeginsWithNameBlankLineBreakAndVersion)
{
    // The two blocks share an id, so their order in the template decides which is which: the name
    // and version must come first.
    const auto blocks = controlsWithId(dialog(DLG_ABOUT), 214);

    ASSERT_EQ(blocks.size(), 2u);
    // 21 characters are 9 for the name and its blank, 1 for the line break and 11 for "Version
    // 1.0". What follows them in the block is left open.
    EXPECT_EQ(blocks[0]->text.substr(0, 21), "Stochord \nVersion 1.0");
    EXPECT_GT(blocks[1]->text.size(), 0u);
}

// The id of a field holds its place in the grid: 1000 + 6 * from + to. From 2 to 3 is 1015, and
// the 36 fields run from 1000 to 1035. Code that changes the numbering has to keep this rule or
// the fields end up under the wrong transition.
TEST(DialogTemplates, ConditionalRhythmGridPlacesFieldOfEachTransitionByRowAndColumn)
{
    // Written out because the spacing is uneven: the rows are 24, 24, 22, 23 and 23 units apart,
    // and one of the column steps is 26 where the others are 25.
    const int rowY[6] = {29, 53, 77, 99, 122, 145};
    const int columnX[6] = {37, 62, 87, 112, 138, 163};
    const DialogTemplate& d = dialog(DLG_CONDITIONAL_RHYTHM);

    for (int from = 0; from < 6; ++from) {
        for (int to = 0; to < 6; ++to) {
            SCOPED_TRACE("from " + std::to_string(from) + " to " + std::to_string(to));
            const ControlTemplate* c = onlyControl(d, 1000 + 6 * from + to);
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->kind, K::Edit);
            // The last two rows stand one unit further right: the first field of row 4 is at x 38,
            // that of row 3 at 37.
            EXPECT_EQ(c->x, columnX[to] + (from >= 4 ? 1 : 0));
            EXPECT_EQ(c->y, rowY[from]);
            EXPECT_EQ(c->cx, 12);
            EXPECT_EQ(c->cy, 11);
            EXPECT_EQ(c->textLimit, 2);
            // Only these two flags are looked at; others may be set besides them.
            EXPECT_EQ(c->flags & (kBorder | kTabStop), kBorder | kTabStop);
        }
    }
    // Each note picture appears once at the left of its row and once above its column.
    const int pictureRowY[6] = {27, 51, 75, 97, 120, 143};
    // Both sets of picture places lie two units before the fields they belong to: 27 against 29
    // for the first row, 35 against 37 for the first column.
    const int pictureColumnX[6] = {35, 60, 85, 110, 136, 161};
    for (int k = 0; k < 6; ++k) {
        // The picture of a row must be listed before the one of its column, as they have the same
        // id and are told apart by order alone. For k = 1 the first is at 13,51 and the second at
        // 60,9.
        const auto pictures = controlsWithId(d, 255 + k);
        ASSERT_EQ(pictures.size(), 2u);
        EXPECT_EQ(pictures[0]->kind, K::PictureStatic);
        EXPECT_EQ(pictures[0]->x, 13);
        EXPECT_EQ(pictures[0]->y, pictureRowY[k]);
        EXPECT_EQ(pictures[1]->x, pictureColumnX[k]);
        EXPECT_EQ(pictures[1]->y, 9);
    }
}

// Independent of the resources' own layout helper: the white keys numbered from the left.
struct KeyPlace {
    int x, y;
};

// Works out where the field of a key belongs, key 0 being the lowest C. White keys are 10 units
// apart from x 4 in the lower row, y 34; a black key sits 5 units right of the white key on its
// left, in the upper row, y 2. Key 13, the second C#, gives 4 + 10 * 7 + 5 = 79.
KeyPlace expectedKeyField(int key)
{
    // The number of the white key within its octave, or -1 for a black key; the sign is what picks
    // the row below.
    static const int whiteOf[12] = {0, -1, 1, -1, 2, 3, -1, 4, -1, 5, -1, 6};
    // The white key to the left of each black one. C# and D# have 0 and 1, while F# has 3, as
    // there is no black key between E and F. The entries at white keys aren't read.
    static const int leftWhiteOf[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
    const int octave = key / 12;
    const int n = key % 12;
    // An octave is 7 white keys wide, so key 48 with octave 4 lands at 4 + 10 * 28 = 284.
    if (whiteOf[n] >= 0) {
        return {4 + 10 * (7 * octave + whiteOf[n]), 34};
    }
    return {4 + 10 * (7 * octave + leftWhiteOf[n]) + 5, 2};
}

TEST(DialogTemplates, KeyFieldsFollowTheKeyboardInEveryDialogWithFields)
{
    // A few keys written out: the lowest C, its C#, the E-F pair, the last black keys, the top C.
    const std::map<int, KeyPlace> spotChecks{
        {0, {4, 34}},   {1, {9, 2}},    {4, {24, 34}},   {5, {34, 34}},
        {44, {259, 2}}, {46, {269, 2}}, {48, {284, 34}},
    };
    // Only the dialogs with edit fields belong here. The conditional track dialog has check boxes
    // under the same ids, which the next test places.
    for (int id : {DLG_RANDOM_TRACK, DLG_NOTE_EDIT}) {
        const DialogTemplate& d = dialog(id);
        for (int key = 0; key < 49; ++key) {
            SCOPED_TRACE("dialog " + std::to_string(id) + " key " + std::to_string(key));
            // The ids run on from 840 with the keys, up to 888 for the top C.
            const ControlTemplate* c = onlyControl(d, 840 + key);
            ASSERT_NE(c, nullptr);
            // A place written out above wins over the computed one, so those keys are checked
            // without leaning on the formula.
            const KeyPlace want = spotChecks.count(key) ? spotChecks.at(key) : expectedKeyField(key);
            EXPECT_EQ(c->kind, K::Edit);
            EXPECT_EQ(c->x, want.x);
            EXPECT_EQ(c->y, want.y);
            EXPECT_EQ(c->cx, 8);
            EXPECT_EQ(c->cy, 7);
            EXPECT_EQ(c->textLimit, 2);
            EXPECT_EQ(c->flags & (kNoBorder | kGroup | kTabStop), kNoBorder | kGroup | kTabStop);
        }
    }
}

// The boxes use the ids and the rows of the fields and differ in kind, width and a shift of one
// unit: key 1 has its field at x 9 and its box at 10.
TEST(DialogTemplates, KeyBoxesStandOneUnitRightOfTheFieldsExceptKeys44And46)
{
    const DialogTemplate& d = dialog(DLG_CONDITIONAL_TRACK);
    for (int key = 0; key < 49; ++key) {
        SCOPED_TRACE("key " + std::to_string(key));
        const ControlTemplate* c = onlyControl(d, 840 + key);
        ASSERT_NE(c, nullptr);
        const KeyPlace field = expectedKeyField(key);
        // Keys 44 and 46 stay at the field's own x, 259 and 269, where the general rule would give
        // 260 and 270.
        const int wantX = key == 44 ? 259 : key == 46 ? 269 : field.x + 1;
        EXPECT_EQ(c->kind, K::AutoCheckBox);
        EXPECT_EQ(c->x, wantX);
        EXPECT_EQ(c->y, field.y);
        EXPECT_EQ(c->cx, 7);
        EXPECT_EQ(c->cy, 7);
    }
}

TEST(DialogTemplates, TrackSettingsDialogsHoldTheSharedSettingsBlock)
{
    struct Row {
        K kind;
        int id;
        std::string text;
        int textLimit;
    };
    // Holds what the two track dialogs have in common by kind, text and text limit. A limit of 0
    // is expected of every control here that isn't one of the three edit fields. Positions aren't
    // compared in this table.
    const std::vector<Row> shared{
        {K::Edit, 312, "", 50},
        {K::Edit, 300, "", 3},
        {K::Edit, 301, "", 3},
        {K::HorizontalScrollBar, 801, "", 0},
        {K::StaticText, 302, "", 0},
        {K::VerticalScrollBar, 808, "", 0},
        {K::StaticText, 313, "", 0},
        {K::GroupBox, 665, "&Octave Displacement", 0},
        {K::RadioButton, 500, "-2", 0},
        {K::RadioButton, 501, "-1", 0},
        {K::RadioButton, 502, "0", 0},
        {K::RadioButton, 503, "+1", 0},
        {K::RadioButton, 504, "+2", 0},
        {K::DropDownList, 600, "", 0},
        {K::DropDownList, 601, "", 0},
        {K::DropDownCombo, 603, "", 0},
        {K::DropDownList, 604, "", 0},
        {K::GroupBox, 666, "", 0},
        {K::PictureStatic, 262, "", 0},
        {K::BitmapButton, 267, "&Toggle", 0},
        {K::BitmapButton, 251, "&Rhythm", 0},
        {K::PushButton, 1, "&OK", 0},
        {K::PushButton, 2, "&Cancel", 0},
        {K::PushButton, 998, "&Help", 0},
    };
    for (int id : {DLG_RANDOM_TRACK, DLG_CONDITIONAL_TRACK}) {
        const DialogTemplate& d = dialog(id);
        for (const Row& row : shared) {
            SCOPED_TRACE("dialog " + std::to_string(id) + " control " + std::to_string(row.id));
            const ControlTemplate* c = onlyControl(d, row.id);
            // Leaves the whole test, not just this row, if a control is missing or doubled. The
            // lookups of the two frames and the radio buttons below can therefore use the result
            // without asking again.
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->kind, row.kind);
            EXPECT_EQ(c->text, row.text);
            EXPECT_EQ(c->textLimit, row.textLimit);
        }
        // The radio buttons have to lie in the frame that names them, and the keys in the keyboard
        // frame, wherever the two dialogs put those frames.
        const ControlTemplate& octaves = *onlyControl(d, 665);
        for (int radio = 500; radio <= 504; ++radio) {
            EXPECT_TRUE(inside(*onlyControl(d, radio), octaves)) << radio;
        }
        const ControlTemplate& keys = *onlyControl(d, 666);
        for (int key = 840; key <= 888; ++key) {
            EXPECT_TRUE(inside(*onlyControl(d, key), keys)) << key;
        }
        EXPECT_EQ(onlyControl(d, 1)->flags & kDefault, kDefault);
    }
    // The toggle button exists in both dialogs but can be used only in the random one; the
    // conditional one shows it disabled.
    EXPECT_EQ(onlyControl(dialog(DLG_RANDOM_TRACK), 267)->flags & kDisabled, 0u);
    EXPECT_EQ(onlyControl(dialog(DLG_CONDITIONAL_TRACK), 267)->flags & kDisabled, kDisabled);
}

// The picture has to lie between the upper row of black key controls and the lower row of white
// ones, and reach at least from the left edge of the lowest to the right edge of the highest.
TEST(DialogTemplates, KeyboardPictureFillsTheBandBetweenTheRowsOfKeys)
{
    for (int id : {DLG_RANDOM_TRACK, DLG_CONDITIONAL_TRACK}) {
        const DialogTemplate& d = dialog(id);
        const ControlTemplate& picture = *onlyControl(d, 262);
        const ControlTemplate& lowestWhite = *onlyControl(d, 840);
        const ControlTemplate& highestWhite = *onlyControl(d, 888);
        // One black key is enough to find the lower edge of the upper row, as other tests hold all
        // of them to the same y and height.
        const ControlTemplate& someBlack = *onlyControl(d, 841);

        EXPECT_LE(picture.x, lowestWhite.x);
        EXPECT_GE(picture.x + picture.cx, highestWhite.x + highestWhite.cx);
        EXPECT_GE(picture.y, someBlack.y + someBlack.cy);
        EXPECT_LE(picture.y + picture.cy, lowestWhite.y);
        // 29 white keys of 10 units each, as the key fields are spaced.
        EXPECT_EQ(picture.cx / 10, 29);
        EXPECT_EQ(d.controls.front().id, 666) << "the keyboard frame is laid down first";
    }
}

// The two track dialogs use the same area differently: the random one holds the preset buttons
// with their labels, the conditional one a single picture. Each is also checked not to contain the
// other's controls.
TEST(DialogTemplates, RandomDialogHasSixLabelledPresetsInTheirGroupAndConditionalHasThePictureThere)
{
    const DialogTemplate& random = dialog(DLG_RANDOM_TRACK);
    const DialogTemplate& conditional = dialog(DLG_CONDITIONAL_TRACK);
    const ControlTemplate& group = *onlyControl(random, 204);
    EXPECT_EQ(group.text, "Probability Distributions");
    EXPECT_EQ(group.shadeStyle, kShadeGroup);

    // Each id comes with the text of the button and the text of its label. They differ only for
    // 273, whose label is shortened to "&Expon".
    const std::vector<std::pair<int, std::pair<std::string, std::string>>> presets{
        {275, {"&Cauchy", "&Cauchy"}},     {270, {"&Linear", "&Linear"}},     {272, {"&Uniform", "&Uniform"}},
        {271, {"&Gaussian", "&Gaussian"}}, {273, {"&Exponential", "&Expon"}}, {274, {"&Poisson", "&Poisson"}},
    };
    for (const auto& preset : presets) {
        const int id = preset.first;
        const auto& texts = preset.second;
        SCOPED_TRACE("preset " + std::to_string(id));
        const ControlTemplate* button = onlyControl(random, id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->kind, K::BitmapButton);
        EXPECT_EQ(button->text, texts.first);
        EXPECT_TRUE(inside(*button, group));
        // Its label: the static with its text right below it.
        const auto label =
            std::find_if(random.controls.begin(), random.controls.end(), [&](const ControlTemplate& c) {
                // A label counts as belonging to a button if it starts no more than 3 units below
                // it and is at least as wide on both sides. For a button that ends at y 100 the
                // label may start from 100 to 103.
                return c.kind == K::StaticText && c.text == texts.second && c.y >= button->y + button->cy &&
                       c.y <= button->y + button->cy + 3 && c.x <= button->x &&
                       c.x + c.cx >= button->x + button->cx;
            });
        ASSERT_NE(label, random.controls.end());
        EXPECT_TRUE(inside(*label, group));
        EXPECT_TRUE(controlsWithId(conditional, id).empty());
    }
    EXPECT_TRUE(controlsWithId(conditional, 204).empty());
    const ControlTemplate* picture = onlyControl(conditional, 278);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->kind, K::PictureStatic);
    // The frame comes from the random dialog, so this compares coordinates across two dialogs. It
    // has to be so, as the conditional one has no control 204.
    EXPECT_TRUE(inside(*picture, group)) << "the picture takes the presets' place";
    EXPECT_TRUE(controlsWithId(random, 278).empty());
}

TEST(DialogTemplates, TempoBarHasItsRangeWrittenAtBothEnds)
{
    for (int id : {DLG_RANDOM_TRACK, DLG_CONDITIONAL_TRACK}) {
        const DialogTemplate& d = dialog(id);
        const ControlTemplate& bar = *onlyControl(d, 801);
        // Finds a static by its exact text, but only if it starts within 3 units below the bar, so
        // the same number elsewhere in the dialog isn't taken for it.
        auto labelled = [&](std::string_view text) {
            return std::find_if(d.controls.begin(), d.controls.end(), [&](const ControlTemplate& c) {
                return c.kind == K::StaticText && c.text == text && c.y >= bar.y + bar.cy &&
                       c.y <= bar.y + bar.cy + 3;
            });
        };
        const auto low = labelled("10");
        const auto high = labelled("400");
        ASSERT_NE(low, d.controls.end());
        ASSERT_NE(high, d.controls.end());
        // The low number is lined up by its left edge and the high one by its right, each to
        // within 3 units of the bar's end.
        EXPECT_LE(std::abs(low->x - bar.x), 3);
        EXPECT_LE(std::abs(high->x + high->cx - (bar.x + bar.cx)), 3);
    }
}

// Gives the id of the first control behind the given index that has kTabStop. The search doesn't
// wrap round to the start; 0 means there is none, and as no label here leads to 0, that fails the
// comparison.
int nextTabStop(const DialogTemplate& d, std::size_t after)
{
    for (std::size_t i = after + 1; i < d.controls.size(); ++i) {
        if (d.controls[i].flags & kTabStop) {
            return d.controls[i].id;
        }
    }
    return 0;
}

// Pressing the mnemonic of a static moves the focus to the next control that takes it, so a label
// works only if its own field is the next tab stop in the list. Putting a control with kTabStop
// between the two would break this without changing anything on the screen.
TEST(DialogTemplates, LabelMnemonicsLeadToTheControlTheyName)
{
    // "End" has no mnemonic, yet it is held to the same order as the rest.
    const std::map<std::string, int> leadsTo{
        {"De&sc.", 312},          {"&Measure Start", 300},     {"End", 301},
        {"T&ime Signature", 603}, {"&Tempo (beats/min)", 801}, {"&Volume", 808},
        {"&Patch", 601},          {"MI&DI Channel", 600},
    };
    for (int id : {DLG_RANDOM_TRACK, DLG_CONDITIONAL_TRACK}) {
        const DialogTemplate& d = dialog(id);
        for (const auto& lead : leadsTo) {
            const std::string& text = lead.first;
            const int target = lead.second;
            SCOPED_TRACE("dialog " + std::to_string(id) + " label " + text);
            const auto it = std::find_if(d.controls.begin(), d.controls.end(), [&](const ControlTemplate& c) {
                return c.kind == K::StaticText && c.text == text;
            });
            ASSERT_NE(it, d.controls.end());
            // The distance from the start of the list is the label's index, which nextTabStop
            // leaves out of its search.
            EXPECT_EQ(nextTabStop(d, static_cast<std::size_t>(it - d.controls.begin())), target);
        }
    }
    // The file dialog is tested by the same rule, but here a label is found by its text alone,
    // whatever its kind.
    const DialogTemplate& open = dialog(DLG_FILE_OPEN);
    const std::map<std::string, int> fileLabels{
        {"File&name:", 4095}, {"&Files:", 4093}, {"&Directories:", 4092}};
    for (const auto& lead : fileLabels) {
        const std::string& text = lead.first;
        const int target = lead.second;
        const auto it = std::find_if(open.controls.begin(), open.controls.end(),
                                     [&](const ControlTemplate& c) { return c.text == text; });
        ASSERT_NE(it, open.controls.end());
        EXPECT_EQ(nextTabStop(open, static_cast<std::size_t>(it - open.controls.begin())), target) << text;
    }
}

TEST(DialogTemplates, FileDialogsHoldTheirNamedControls)
{
    struct Row {
        int dialog;
        int id;
        K kind;
        std::string text;
    };
    // The ids mean different things in the two dialogs: 4093 is a list box in 32512 and a shade in
    // 32513, so each row names its dialog.
    const std::vector<Row> rows{
        {32512, 4095, K::Edit, ""},    {32512, 4094, K::StaticText, ""}, {32512, 4093, K::ListBox, ""},
        {32512, 4092, K::ListBox, ""}, {32512, 1, K::PushButton, "&OK"}, {32512, 2, K::PushButton, "&Cancel"},
        {32512, 4096, K::Shade, ""},   {32513, 4095, K::Edit, ""},       {32513, 4094, K::StaticText, ""},
        {32513, 4092, K::ListBox, ""}, {32513, 1, K::PushButton, "&OK"}, {32513, 2, K::PushButton, "&Cancel"},
        {32513, 4093, K::Shade, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("dialog " + std::to_string(row.dialog) + " control " + std::to_string(row.id));
        const ControlTemplate* c = onlyControl(dialog(row.dialog), row.id);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->kind, row.kind);
        EXPECT_EQ(c->text, row.text);
        // The shades in these dialogs are upright dividing lines, hence taller than they are wide.
        if (row.kind == K::Shade) {
            EXPECT_EQ(c->shadeStyle, kShadeVerticalDip);
            EXPECT_GT(c->cy, c->cx);
        }
    }
    for (int id : {32512, 32513}) {
        const auto& controls = dialog(id).controls;
        // These labels are looked for by kind and text because the check doesn't depend on their
        // ids.
        for (std::string text : {"File&name:", "Directory:", "&Directories:"}) {
            EXPECT_TRUE(std::any_of(
                controls.begin(), controls.end(),
                [&](const ControlTemplate& c) { return c.kind == K::StaticText && c.text == text; }))
                << id << " " << text;
        }
    }
}

// Looking a control up by its id is only clear if the id occurs once. A repeated id is allowed
// only where the table names both the dialog and the id, and only for statics and pictures.
TEST(DialogTemplates, AddressableIdsAreUniqueExceptTheRepeatedStatics)
{
    // Ids that name several statics or pictures on purpose; nothing else may repeat.
    const std::map<int, std::set<int>> repeated{
        {400, {214}},
        {401, {206}},
        {407, {255, 256, 257, 258, 259, 260, 262}},
    };
    for (const DialogTemplate& d : allDialogTemplates()) {
        std::map<int, int> seen;
        for (const ControlTemplate& c : d.controls) {
            // -1 is shared by controls that aren't addressed by id, such as fixed labels, so it
            // may occur any number of times.
            if (c.id == -1) {
                continue;
            }
            // The first control with an id passes, and every later one is examined. The third
            // heading 206 in dialog 401 is let through by the table; a second push button with the
            // id 1 would be reported.
            if (++seen[c.id] > 1) {
                const auto allowed = repeated.find(d.id);
                const bool ok = allowed != repeated.end() && allowed->second.count(c.id) == 1 &&
                                (c.kind == K::StaticText || c.kind == K::PictureStatic);
                EXPECT_TRUE(ok) << "dialog " << d.id << " repeats id " << c.id;
            }
        }
    }
}

TEST(DialogTemplates, EveryControlLiesWithinItsDialog)
{
    for (const DialogTemplate& d : allDialogTemplates()) {
        for (const ControlTemplate& c : d.controls) {
            // A width or height of zero fails, while touching the far edge is allowed: shade 102
            // of dialog 405 ends at 1 + 149 = 150, exactly the width of the dialog.
            EXPECT_TRUE(c.x >= 0 && c.y >= 0 && c.cx > 0 && c.cy > 0 && c.x + c.cx <= d.cx &&
                        c.y + c.cy <= d.cy)
                << "dialog " << d.id << " control " << c.id << " at " << c.x << "," << c.y << " " << c.cx
                << "x" << c.cy;
        }
    }
}

// Tells which controls may share their place with others: frames, shades and pictures, which can
// have controls on top of them, and hidden ones. In dialog 404 the hidden button 2 stands exactly
// where button 1 is.
bool isBackdrop(const ControlTemplate& c)
{
    return c.kind == K::GroupBox || c.kind == K::Shade || c.kind == K::BlackFrame ||
           c.kind == K::PictureStatic || (c.flags & kHidden) != 0;
}

TEST(DialogTemplates, NoTwoVisibleControlsOverlap)
{
    // A drop-down's height includes its opened list; closed it is one line high.
    auto closedHeight = [](const ControlTemplate& c) {
        // Taking the full height would report the controls under a closed list as overlapped,
        // although it covers them only while it is open.
        return c.kind == K::DropDownList || c.kind == K::DropDownCombo ? 12 : c.cy;
    };
    for (const DialogTemplate& d : allDialogTemplates()) {
        for (std::size_t i = 0; i < d.controls.size(); ++i) {
            const ControlTemplate& a = d.controls[i];
            if (isBackdrop(a)) {
                continue;
            }
            // Starts behind i, so each pair is compared once and no control with itself.
            for (std::size_t j = i + 1; j < d.controls.size(); ++j) {
                const ControlTemplate& b = d.controls[j];
                if (isBackdrop(b)) {
                    continue;
                }
                // Two controls are apart if one ends before or just where the other begins, across
                // or down; touching edges don't count as an overlap. In dialog 401 button 253 ends
                // at 7 + 32 = 39 and button 252 starts at 51, so the first condition settles it.
                const bool apart = a.x + a.cx <= b.x || b.x + b.cx <= a.x || a.y + closedHeight(a) <= b.y ||
                                   b.y + closedHeight(b) <= a.y;
                // An expectation rather than an assertion, so one run lists all the pairs that
                // collide.
                EXPECT_TRUE(apart) << "dialog " << d.id << ": control " << a.id << " '" << a.text
                                   << "' overlaps " << b.id << " '" << b.text << "'";
            }
        }
    }
}

} // namespace
} // namespace stochord::res
