/*
 * Exercises the dialog controls both through direct calls, as the program uses them, and through
 * scripted clicks, keys and drags, as a person would. A test that needs a running dialog first
 * hands its script to the driver with ExpectDialog, then calls Execute, and afterwards checks what
 * was recorded; the scripts end by clicking control 1. SampleDialog collects scroll codes,
 * notifications and group reports in vectors, so both the number and the order of events can be
 * compared. The picture tests use a template of their own to compare geometry, pixels and
 * stacking, and the last test drives a bare ButtonWidget without a dialog.
 */
#include "platform/ButtonWidget.h"
#include "platform/DialogUnits.h"
#include "platform/Pictures.h"
#include "platform/TButton.h"
#include "platform/TCheckBox.h"
#include "platform/TComboBox.h"
#include "platform/TDialog.h"
#include "platform/TEdit.h"
#include "platform/TGroupBox.h"
#include "platform/TListBox.h"
#include "platform/TRadioButton.h"
#include "platform/TScrollBar.h"
#include "tests/platform/TestTemplates.h"
#include "tests/support/GuiTest.h"

#include <gtest/gtest-spi.h>

#include <QDialog>
#include <QImage>
#include <QListWidget>
#include <QTest>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

using namespace stochord;
using stochord::test::DialogProbe;

// Readable failures for Qt's geometry.
static void PrintTo(const QPoint& p, std::ostream* out)
{
    *out << p.x() << "," << p.y();
}
// GoogleTest finds PrintTo by argument-dependent lookup. Both overloads therefore stand in the
// global namespace beside Qt's types; inside the unnamed namespace below they would not be found.
static void PrintTo(const QSize& s, std::ostream* out)
{
    *out << s.width() << " x " << s.height();
}

namespace {

// Reports every box change of its group, as the key group of the track dialogs does.
class ReportingGroup : public TGroupBox {
public:
    ReportingGroup(TDialog& dialog, int id) : TGroupBox(dialog, id) {}
    // Stores only the id, so a box that changes twice appears twice and its new state must be read
    // from the box itself.
    void SelectionChanged(int id) override { changes.push_back(id); }
    std::vector<int> changes;
};

// Wires the sample template to recorders. A dialog starts with empty vectors, so tests cannot see
// each other's events.
class SampleDialog : public TDialog {
public:
    SampleDialog() : TDialog(nullptr, test::sampleDialog())
    {
        // The group is a member initialised before this body runs, so its address can already be
        // handed to the boxes. It must stay at that address for as long as they report to it.
        for (int id : {840, 841, 842}) {
            ControlAs<TCheckBox>(id)->SetGroup(&keys);
        }
        // The position is read inside the handler, so each record holds what a handler sees at
        // that moment. A bar that moved only after reporting would record its old value here.
        BindScroll(801, [this](ScrollCode code) {
            scrolls.push_back({static_cast<int>(code), ControlAs<TScrollBar>(801)->GetPosition()});
        });
        // A notice is packed as id * 10 + code: code 0 from box 840 gives 8400, code 1 from list
        // 700 gives 7001. Only the three ids bound here can add to notices.
        BindNotify(600, [this](int code) { notices.push_back(600 * 10 + code); });
        BindNotify(840, [this](int code) { notices.push_back(840 * 10 + code); });
        BindNotify(700, [this](int code) { notices.push_back(700 * 10 + code); });
    }
    // Built with *this after the TDialog base is complete, which lets the group attach to its
    // dialog.
    ReportingGroup keys{*this, 666};
    // One inner vector per event: the scroll code, then the position at that time.
    std::vector<std::vector<int>> scrolls;
    std::vector<int> notices;
};

// The fixture base supplies the driver that runs the scripts.
class ControlsTest : public test::GuiTest {};

// The one-digit entries carry a trailing blank, so "1 " matches only the entry for 1, while a bare
// "1" is also a prefix of "10" and "16". Indexes run from 0 for "1 " to 4 for "16".
void fillNumbers(TComboBox& combo)
{
    for (const char* entry : {"1 ", "2 ", "9 ", "10", "16"}) {
        combo.AddString(entry);
    }
}

} // namespace

TEST_F(ControlsTest, SetSelString_SelectsTheFirstEntryBeginningWithTheText_IgnoringCase)
{
    SampleDialog dialog;
    auto& list = *dialog.ControlAs<TComboBox>(600);
    fillNumbers(list);
    list.AddString("Drums");
    struct Case {
        const char* text;
        int index;
    };
    // "1" begins entries 0, 3 and 4, and the first one wins. "10" skips entry 0 because "1 " does
    // not begin with it. "drUMS" and "d" both reach "Drums" at 5, so neither case nor length has
    // to agree.
    for (const Case c :
         {Case{"1 ", 0}, Case{"10", 3}, Case{"1", 0}, Case{"16", 4}, Case{"drUMS", 5}, Case{"d", 5}}) {
        EXPECT_EQ(list.SetSelString(c.text), c.index) << c.text;
        EXPECT_EQ(list.GetSelIndex(), c.index) << c.text;
    }
}

TEST_F(ControlsTest, SetSelString_WithoutAMatch_FillsTheComboEditPart_AndKeepsTheListSelection)
{
    SampleDialog dialog;
    auto& list = *dialog.ControlAs<TComboBox>(600);
    auto& combo = *dialog.ControlAs<TComboBox>(603);
    fillNumbers(list);
    fillNumbers(combo);
    // Both start from a real selection, entry 2 or "9 ". Otherwise a kept selection could not be
    // told from one that was never made.
    list.SetSelIndex(2);
    combo.SetSelIndex(2);

    EXPECT_EQ(list.SetSelString("48"), -1);
    EXPECT_EQ(combo.SetSelString("48"), -1);

    // Both calls return -1, but the effects differ: 600 still shows "9 ", while 603 takes "48"
    // into its edit part and gives up its selection, as the text no longer belongs to an entry.
    EXPECT_EQ(list.GetSelIndex(), 2);
    EXPECT_EQ(list.GetText(), "9 ");
    EXPECT_EQ(combo.GetSelIndex(), -1);
    EXPECT_EQ(combo.GetText(), "48");
}

TEST_F(ControlsTest, DropDowns_StartWithNothingSelected_AndOnlyAPersonsChoiceNotifies)
{
    SampleDialog dialog;
    auto& list = *dialog.ControlAs<TComboBox>(600);
    fillNumbers(list);
    EXPECT_EQ(list.GetSelIndex(), -1);
    EXPECT_EQ(list.GetText(), "");
    // The program's choice is made while the dialog runs, so its silence is tested under the same
    // conditions as the person's choice after it.
    driver.ExpectDialog(500, [&](DialogProbe& probe) {
        list.SetSelIndex(1);
        probe.Select(600, 3);
        probe.Click(1);
    });

    dialog.Execute();

    // The braces make a vector with this one element; parentheses would make one with that many
    // zeros. A notice from SetSelIndex(1) would be a second element and fail the comparison.
    EXPECT_EQ(dialog.notices, std::vector<int>{600 * 10 + kNotifySelChange});
    EXPECT_EQ(list.GetText(), "10");
}

TEST_F(ControlsTest, ScrollBar_KeepsItsPositionInsideTheRange)
{
    SampleDialog dialog;
    auto& bar = *dialog.ControlAs<TScrollBar>(801);
    bar.SetRange(10, 400);
    struct Case {
        int set;
        int expected;
    };
    // With the range 10 to 400, both limits are tried from just outside and from far outside: 5
    // and 0 become 10, 401 and 1000 become 400.
    for (const Case c : {Case{120, 120}, Case{5, 10}, Case{0, 10}, Case{401, 400}, Case{1000, 400}}) {
        bar.SetPosition(c.set);
        EXPECT_EQ(bar.GetPosition(), c.expected) << c.set;
    }
    bar.SetPosition(300);
    // Narrowing the range must also pull in a position already set: 300 lies above 127, so it
    // becomes 127 without another SetPosition.
    bar.SetRange(0, 127);
    EXPECT_EQ(bar.GetPosition(), 127);
    EXPECT_TRUE(dialog.scrolls.empty()); // the program's own moves report nothing
}

TEST_F(ControlsTest, ScrollActions_MoveTheBarByTheirSteps_AndEachEndsWithEndScroll)
{
    SampleDialog dialog;
    auto& bar = *dialog.ControlAs<TScrollBar>(801);
    // The range is set before the position, because a position is clamped to the range in force
    // when it is set.
    bar.SetRange(0, 99);
    bar.SetPosition(50);
    constexpr int end = static_cast<int>(ScrollCode::EndScroll);
    driver.ExpectDialog(500, [](DialogProbe& probe) {
        probe.Scroll(801, ScrollCode::LineDown);
        probe.Scroll(801, ScrollCode::PageUp);
        probe.Scroll(801, ScrollCode::Bottom);
        probe.Scroll(801, ScrollCode::PageDown); // stops at the end
        probe.DragThumb(801, 7);
        probe.Click(1);
    });

    dialog.Execute();

    // From 50, a line down gives 51, a page up of 10 gives 41 and Bottom gives 99. The page down
    // at 99 cannot move the bar, yet it still reports its code and the end. The drag reports
    // tracking and the final position before its end, so five actions make eleven records.
    const std::vector<std::vector<int>> expected{
        {static_cast<int>(ScrollCode::LineDown), 51},
        {end, 51},
        {static_cast<int>(ScrollCode::PageUp), 41},
        {end, 41},
        {static_cast<int>(ScrollCode::Bottom), 99},
        {end, 99},
        {static_cast<int>(ScrollCode::PageDown), 99},
        {end, 99},
        {static_cast<int>(ScrollCode::ThumbTrack), 7},
        {static_cast<int>(ScrollCode::ThumbPosition), 7},
        {end, 7},
    };
    EXPECT_EQ(dialog.scrolls, expected);
}

// The arrows move a bar's thumb the way they point: a horizontal bar's value
// rises with Right and Up, a vertical bar's (top first) falls with Up and Right.
TEST_F(ControlsTest, ArrowKeys_MoveABarsThumbTheWayTheyPoint)
{
    SampleDialog dialog;
    struct Case {
        int bar;
        Qt::Key key;
        int step;
    };
    const Case cases[] = {
        {801, Qt::Key_Right, 1}, {801, Qt::Key_Up, 1},     {801, Qt::Key_Left, -1}, {801, Qt::Key_Down, -1},
        {808, Qt::Key_Up, -1},   {808, Qt::Key_Right, -1}, {808, Qt::Key_Down, 1},  {808, Qt::Key_Left, 1},
    };
    // Each case starts again at 120, far from both limits, so a step is never clamped and the
    // cases do not depend on their order.
    for (const Case& c : cases) {
        auto& bar = *dialog.ControlAs<TScrollBar>(c.bar);
        bar.SetRange(10, 400);
        bar.SetPosition(120);
        // The key goes straight to the bar's widget, so no dialog has to run and focus plays no
        // part.
        QTest::keyClick(bar.Widget(), c.key);
        EXPECT_EQ(bar.GetPosition(), 120 + c.step)
            << c.bar << " key " << QKeySequence(c.key).toString().toStdString();
    }
}

TEST_F(ControlsTest, CheckBoxes_ReportEveryChangeToTheirGroup_ByAPersonOrByTheProgram)
{
    SampleDialog dialog;
    auto& box = *dialog.ControlAs<TCheckBox>(840);
    driver.ExpectDialog(500, [&](DialogProbe& probe) {
        probe.Click(840); // person: 0 -> 1
        EXPECT_EQ(probe.Check(840), kChecked);
        // Box 840 is set to grayed by the program so that the later click starts from that state
        // and must lead to unchecked.
        box.SetCheck(kGrayed);                     // program: 1 -> 2
        box.SetCheck(kGrayed);                     // no change, no report
        dialog.ControlAs<TCheckBox>(841)->Check(); // program
        probe.Click(840);                          // person: grayed -> unchecked
        EXPECT_EQ(probe.Check(840), kUnchecked);
        probe.Click(1);
    });

    dialog.Execute();

    // The three 840s are the click to checked, the first SetCheck and the click to unchecked; the
    // repeated SetCheck adds nothing. 841 falls between them because reports arrive in the order
    // of the changes.
    EXPECT_EQ(dialog.keys.changes, (std::vector<int>{840, 840, 841, 840}));
    EXPECT_EQ(dialog.notices, (std::vector<int>{8400, 8400})); // clicks only from the person
}

TEST_F(ControlsTest, ThreeStateBox_CyclesThroughGrayed)
{
    SampleDialog dialog;
    std::vector<int> seen;
    driver.ExpectDialog(500, [&](DialogProbe& probe) {
        // Three clicks from the unchecked start go once round the cycle and must end where they
        // began.
        for (int i = 0; i < 3; ++i) {
            probe.Click(842);
            seen.push_back(probe.Check(842));
        }
        probe.Click(1);
    });

    dialog.Execute();

    EXPECT_EQ(seen, (std::vector<int>{kChecked, kGrayed, kUnchecked}));
}

TEST_F(ControlsTest, RadioClick_UnchecksTheOthersOfItsRun_ButSetCheckChangesOnlyOne)
{
    SampleDialog dialog;
    // Checking 500 and 501 from the program leaves both on, a state clicks alone would not
    // produce. The click on 502 must then clear two buttons, not just the last one checked.
    dialog.ControlAs<TRadioButton>(500)->Check();
    dialog.ControlAs<TRadioButton>(501)->Check();
    EXPECT_EQ(dialog.ControlAs<TRadioButton>(500)->GetCheck(), kChecked);
    driver.ExpectDialog(500, [](DialogProbe& probe) {
        probe.Click(502);
        probe.Click(502); // a checked radio stays checked
        probe.Click(1);
    });

    dialog.Execute();

    EXPECT_EQ(dialog.ControlAs<TRadioButton>(500)->GetCheck(), kUnchecked);
    EXPECT_EQ(dialog.ControlAs<TRadioButton>(501)->GetCheck(), kUnchecked);
    EXPECT_EQ(dialog.ControlAs<TRadioButton>(502)->GetCheck(), kChecked);
}

TEST_F(ControlsTest, ListBox_KeepsInsertionOrder_AndDeletingTheSelectionLeavesNone)
{
    SampleDialog dialog;
    auto& list = *dialog.ControlAs<TListBox>(700);
    list.AddString("b");
    list.AddString("a");
    // InsertString returns the index it used. "c" at 1 pushes "a" to 2, giving b, c, a; index 9
    // lies beyond the end, so nothing is inserted and -1 comes back.
    EXPECT_EQ(list.InsertString("c", 1), 1);
    EXPECT_EQ(list.InsertString("x", 9), -1);
    EXPECT_EQ(list.GetString(0) + list.GetString(1) + list.GetString(2), "bca");
    EXPECT_EQ(list.GetString(3), "");
    EXPECT_EQ(list.GetSelIndex(), -1);

    EXPECT_EQ(list.SetSelIndex(2), 2);
    // DeleteString returns the number of entries left, not an index. Removing "b" leaves two, and
    // the selected "a" slides from 2 to 1; removing entry 1 then leaves only "c" and no selection.
    EXPECT_EQ(list.DeleteString(0), 2);
    EXPECT_EQ(list.GetSelIndex(), 1); // the selected entry moved up with the others
    EXPECT_EQ(list.DeleteString(1), 1);
    EXPECT_EQ(list.GetSelIndex(), -1);
    EXPECT_EQ(list.DeleteString(5), -1);
    EXPECT_EQ(list.SetSelIndex(4), -1);
    EXPECT_TRUE(dialog.notices.empty());
}

TEST_F(ControlsTest, ListBox_SpaceActsOnTheCurrentLine_NotOnTheFirstLineBeginningWithABlank)
{
    // Column layouts begin every line with a blank, as the Track View's do.
    const struct {
        int current;
        int selected; // before Space; -1 for none
        Qt::KeyboardModifiers modifiers;
        int after;
        bool notified;
    } cases[] = {
        {2, -1, Qt::NoModifier, 2, true},      // a line moved to without selecting it
        {1, 3, Qt::NoModifier, 1, true},       // another line was selected
        {2, 2, Qt::NoModifier, 2, false},      // already selected: stays so, no news
        {2, 2, Qt::ControlModifier, -1, true}, // Ctrl+Space takes the selection away
        {0, -1, Qt::NoModifier, 0, true},
    };
    for (const auto& c : cases) {
        SampleDialog dialog;
        auto& list = *dialog.ControlAs<TListBox>(700);
        for (const char* line : {" 001    004", " 002    008", " 003    012", " 004    016"})
            list.AddString(line);
        list.SetSelIndex(c.selected);
        auto* widget = static_cast<QListWidget*>(list.Widget());
        // NoUpdate moves the current line without touching the selection, which lets the two
        // differ. It must follow SetSelIndex, which could otherwise move the current line again.
        widget->setCurrentRow(c.current, QItemSelectionModel::NoUpdate);
        // Drops whatever the setup may have reported, so only news caused by Space is counted.
        dialog.notices.clear();

        QTest::keyClick(widget, Qt::Key_Space, c.modifiers);

        EXPECT_EQ(list.GetSelIndex(), c.after) << "current " << c.current << ", selected " << c.selected;
        EXPECT_EQ(widget->currentRow(), c.current) << "Space does not move the current line";
        EXPECT_EQ(dialog.notices == std::vector<int>{700 * 10 + 1}, c.notified) << "current " << c.current;
    }
}

TEST_F(ControlsTest, ListBox_TabStopsStandEvery32DialogUnits_InBothFonts)
{
    SampleDialog dialog;
    auto& list = *dialog.ControlAs<TListBox>(700);
    // Measured before the font changes, so the later comparison sets the two fonts against each
    // other.
    const int proportional = list.TabStopWidth();

    list.SetFixedPitch(true);

    EXPECT_TRUE(list.IsFixedPitch());
    EXPECT_EQ(list.TabStopWidth(), proportional);
    // The parent's width counts as 200 units, so 400 pixels would give 400 * 32 / 200 = 64.
    // Multiplying first matters: 32 / 200 alone is 0 in integers.
    EXPECT_EQ(proportional, dialog.FindControl(700)->Widget()->parentWidget()->width() * 32 / 200);
}

TEST_F(ControlsTest, EditTextLimit_StopsTypingButNotTheProgram_AlsoForTextBeyondAscii)
{
    SampleDialog dialog;
    auto& edit = *dialog.ControlAs<TEdit>(300);
    EXPECT_EQ(edit.TextLimit(), 3);
    driver.ExpectDialog(500, [](DialogProbe& probe) {
        // Typing stops at the limit instead of being refused whole: "12345" leaves "123".
        probe.Type(300, "12345");
        EXPECT_EQ(probe.Text(300), "123");
        // The limit counts characters, not bytes. The three that fit take 2 + 3 + 2 = 7 bytes in
        // UTF-8, and only the x is turned away. The earlier digits are gone, so Type replaces the
        // field's text.
        probe.Type(300, "\u00e9\u20ac\u00fcx");
        EXPECT_EQ(probe.Text(300), "\u00e9\u20ac\u00fc");
        probe.Click(1);
    });
    dialog.Execute();

    // Eleven characters set by the program stay whole in a field limited to 3, and the limit
    // itself is unchanged afterwards.
    edit.SetText("Longer text");
    edit.SelectAll();

    EXPECT_EQ(edit.GetText(), "Longer text");
    EXPECT_EQ(edit.GetSelectedText(), "Longer text");
    EXPECT_EQ(edit.TextLimit(), 3);
}

TEST_F(ControlsTest, Buttons_ShowStandardFacesForOkCancelHelp_AndTextWhenAPictureIsMissing)
{
    SampleDialog dialog;

    EXPECT_EQ(dialog.ControlAs<TButton>(1)->Face(), ButtonFace::Ok);
    EXPECT_TRUE(dialog.ControlAs<TButton>(1)->IsDefault());
    EXPECT_EQ(dialog.ControlAs<TButton>(998)->Face(), ButtonFace::Help);
    EXPECT_EQ(dialog.ControlAs<TButton>(267)->Face(), ButtonFace::Bitmap);
    EXPECT_EQ(dialog.ControlAs<TButton>(262)->Face(), ButtonFace::Picture);
    EXPECT_EQ(dialog.ControlAs<TButton>(252)->Face(), ButtonFace::Text);
    EXPECT_TRUE(dialog.ControlAs<TButton>(267)->HasPicture());
    // A standard face counts as a picture too, so HasPicture is false here only for the button
    // that fell back to its text.
    EXPECT_TRUE(dialog.ControlAs<TButton>(1)->HasPicture());
    EXPECT_FALSE(dialog.ControlAs<TButton>(252)->HasPicture());
}

TEST_F(ControlsTest, Probe_FailsTheTest_WhenAPersonCouldNotReachTheControl)
{
    SampleDialog dialog;
    dialog.FindControl(252)->Enable(false);
    driver.ExpectDialog(500, [](DialogProbe& probe) {
        // The macro catches the expected failure and checks its message, so this test passes only
        // if the probe complains. The four clicks cover a hidden, a disabled, an absent and a
        // picture control.
        EXPECT_NONFATAL_FAILURE(probe.Click(2), "is hidden");
        EXPECT_NONFATAL_FAILURE(probe.Click(252), "is disabled");
        EXPECT_NONFATAL_FAILURE(probe.Click(4711), "has no control 4711");
        EXPECT_NONFATAL_FAILURE(probe.Click(262), "is a picture");
        probe.Click(1);
    });

    dialog.Execute();
}

namespace {

// Pictures drawn bigger and smaller than their boxes, an edit over the big one
// and a frame around everything that comes last, as in the Note Edit dialog.
const res::DialogTemplate& pictureDialog()
{
    using res::ControlKind;
    // Static, so the returned reference stays valid for the dialogs built from it. The order is
    // deliberate: the edit comes first and the frame last, the reverse of how they must be
    // stacked. A picture's bitmap number is its id plus 1000, so 262 shows 1262.
    static const res::DialogTemplate dialog{
        510,
        "Pictures",
        0,
        0,
        320,
        72,
        res::kDialogSystemMenu,
        {
            {ControlKind::Edit, 300, "", 40, 14, 30, 12, res::kBorder},
            {ControlKind::PictureStatic, 262, "", 3, 10, 32, 24},    // the keyboard, 581 x 46 px
            {ControlKind::PictureStatic, 255, "", 280, 40, 30, 30},  // a note, 32 x 32 px
            {ControlKind::PictureStatic, 4000, "", 250, 40, 20, 20}, // no bitmap 5000
            {ControlKind::PushButton, 1, "&OK", 140, 40, 32, 18, res::kDefault},
            {ControlKind::BitmapButton, 4001, "&Gone", 180, 40, 32, 18}, // no bitmap 5001
            {ControlKind::Shade, 264, "", 0, 0, 320, 38, res::kNone, 0x8001},
        },
    };
    return dialog;
}

// Qt keeps sibling widgets in stacking order, later ones painted over earlier ones, so a smaller
// index means further back.
int indexAmongChildren(const TDialog& dialog, int id)
{
    return static_cast<int>(dialog.DialogWidget()->children().indexOf(dialog.FindControl(id)->Widget()));
}

} // namespace

TEST_F(ControlsTest, Pictures_ShowAtTheirOwnSizeFromTheBoxCorner_WhateverTheBox)
{
    // given: the dialog's units; a picture's pixels are meant for two per unit
    TDialog dialog(nullptr, pictureDialog());
    const DialogUnits units(dialog.DialogWidget()->font());
    // A horizontal unit is a quarter of the average character width and a vertical one an eighth
    // of the font height. At two picture pixels per unit the divisors become 8 and 16. With an
    // average width of 6, 581 pixels show as 435.75, rounded to 436.
    auto shown = [&](int width, int height) {
        return QSize(static_cast<int>(std::lround(width * units.averageCharWidth() / 8.0)),
                     static_cast<int>(std::lround(height * units.fontHeight() / 16.0)));
    };
    struct Case {
        int id;
        QRect box;  // in units
        QSize size; // in pixels on screen
    };
    const Case cases[] = {
        {262, {3, 10, 32, 24}, shown(581, 46)},
        {255, {280, 40, 30, 30}, shown(32, 32)},
        {4000, {250, 40, 20, 20}, units.rect(250, 40, 20, 20).size()}, // missing: a frame in its box
    };

    for (const Case& c : cases) {
        const QRect geometry = dialog.FindControl(c.id)->Widget()->geometry();
        // Only the corner is compared here, so the box is converted with zero width and height.
        EXPECT_EQ(geometry.topLeft(), units.rect(c.box.x(), c.box.y(), 0, 0).topLeft()) << c.id;
        EXPECT_EQ(geometry.size(), c.size) << c.id;
    }
    EXPECT_TRUE(dialog.ControlAs<TButton>(262)->HasPicture());
    EXPECT_FALSE(dialog.ControlAs<TButton>(4000)->HasPicture());
    EXPECT_FALSE(dialog.ControlAs<TButton>(4001)->HasPicture());
}

TEST_F(ControlsTest, Picture_LargerThanItsBox_IsDrawnWholeAndUnscaled_BeneathTheOtherControls)
{
    // given: the keyboard in a 32 x 24 unit box at 3,10, drawn at two pixels per unit
    TDialog dialog(nullptr, pictureDialog());
    const QRect place = dialog.FindControl(262)->Widget()->geometry();
    // Rendered at the widget's actual size, so the comparison needs no scaling and pixels can be
    // matched one to one.
    const QImage expected = Pictures::bitmap(1262, place.size()).toImage();
    ASSERT_FALSE(expected.isNull());
    QImage drawn;

    // when
    driver.ExpectDialog(510, [&](DialogProbe& probe) {
        // The parent is grabbed, not the picture itself, so the image includes the controls on top
        // and anything that would cut the picture off at its box.
        drawn = probe.Control<TButton>(262)->Widget()->parentWidget()->grab().toImage();
        probe.Click(1);
    });
    dialog.Execute();

    // then: every solid pixel of the drawing is in the dialog where it belongs,
    // also far outside the box, except where the edit lies on top of it
    const QRect box = DialogUnits(dialog.DialogWidget()->font()).rect(3, 10, 32, 24);
    const QRect edit = dialog.FindControl(300)->Widget()->geometry();
    int solid = 0;
    int outsideTheBox = 0;
    int wrong = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QPoint at = place.topLeft() + QPoint(x, y);
            const QRgb want = expected.pixel(x, y);
            // Partly transparent pixels blend with the background and have no fixed colour to
            // compare. Those under the edit are covered on purpose.
            if (qAlpha(want) != 255 || edit.contains(at)) {
                continue;
            }
            ++solid;
            outsideTheBox += box.contains(at) ? 0 : 1;
            wrong += drawn.pixel(at) == want ? 0 : 1;
        }
    }
    // More than half of the compared pixels must lie beyond the box, so a picture clipped to it
    // could not pass. It also fails when nothing was compared, since 0 is not greater than 0.
    EXPECT_GT(outsideTheBox, solid / 2);
    EXPECT_EQ(wrong, 0) << "of " << solid;
    // Backgrounds: the frame lowest, then the pictures, then the rest.
    EXPECT_LT(indexAmongChildren(dialog, 264), indexAmongChildren(dialog, 262));
    // Pictures keep their template order among themselves, while the edit, though listed first,
    // must end up above them.
    EXPECT_LT(indexAmongChildren(dialog, 262), indexAmongChildren(dialog, 255));
    EXPECT_LT(indexAmongChildren(dialog, 4000), indexAmongChildren(dialog, 300));
}

// Qt's own buttons show a mnemonic's press for 100 ms and click from a timer
// afterwards; ours act within the key press (Alt+G: Generate is heard at once).
TEST(ButtonMnemonic, ClicksWithinTheKeyPress)
{
    QWidget window;
    // Both buttons are children of the window, which deletes them when it goes out of scope.
    auto* button = new ButtonWidget(ButtonFace::Text, 7, QStringLiteral("&Go"), &window);
    auto* grayed = new ButtonWidget(ButtonFace::Text, 8, QStringLiteral("&Halt"), &window);
    grayed->setEnabled(false);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    // A grayed click adds 100, so a wrong total tells which button fired: 101 points to this one,
    // 2 to a double click of the other.
    QObject::connect(grayed, &QPushButton::clicked, [&clicks] { clicks += 100; });
    window.show();
    window.activateWindow();
    // Mnemonics work only in the active window, so the test stops here if activation fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QTest::keyClick(&window, Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(clicks, 1); // no event loop has run since
    QTest::keyClick(&window, Qt::Key_H, Qt::AltModifier);
    // Runs the event loop well past 100 ms, so a delayed click from either button would still be
    // counted.
    QTest::qWait(300);
    EXPECT_EQ(clicks, 1); // once, and never by a grayed button
}
