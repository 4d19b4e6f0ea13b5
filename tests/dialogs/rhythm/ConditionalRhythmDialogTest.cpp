/*
 * Runs dialog 407, a grid of six by six weight fields for going from one note length to the next,
 * and checks loading, checking, storing and what a screen reader finds. Tests put entries into the
 * scratch track's rhythm table, let a script act on the open dialog, and compare the table
 * afterwards. OK checks the grid row by row and rebuilds the table from the fields; a failed check
 * or Cancel leaves the table alone. Bad rows get a box each, and an empty grid gets one of its own
 * after them.
 */
#include "dialogs/TConditionalRhythmDialog.h"

#include "model/SongState.h"
#include "platform/TEdit.h"
#include "resources/CommandIds.h"
#include "tests/dialogs/rhythm/HelpWithoutFile.h"
#include "tests/dialogs/rhythm/LoadPictures.h"
#include "tests/support/GuiTest.h"

#include <QAccessible>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace stochord::test {
namespace {

constexpr int kOk = 1;
constexpr int kCancel = 2;
constexpr const char* kInvalid = "Invalid Rhythm.  Please Correct.";
constexpr const char* kNoRhythm = "No Rhythm's Assigned!";

// Fields are numbered row by row, with both indices in 0..5: from 2 to 3 is 1000 + 12 + 3 = 1015.
// An index out of range would hit another field's id, as from 1 to 6 gives 1012, the field from 2
// to 0.
int field(int from, int to)
{
    return 1000 + 6 * from + to;
}

// Base for the tests of dialog 407. Each starts with a new song and queues the script before the
// dialog runs, because Execute returns only when the script has closed it.
class ConditionalRhythmDialogTest : public GuiTest {
protected:
    void SetUp() override
    {
        // The pictures must be registered before a dialog is built. The song is reset because it
        // is shared state that would carry over from the test before.
        loadPictures();
        songState() = SongState{};
    }

    // Adds to the table without clearing it, so a test with several cases has to reset the song
    // between them.
    static void givenRhythm(const std::vector<WeightEntry>& entries)
    {
        for (const WeightEntry& entry : entries) {
            songState().ScratchTrack.rhythmTable.add(entry);
        }
    }

    int runDialog(ScriptedDriver::DialogAction action)
    {
        driver.ExpectDialog(DLG_CONDITIONAL_RHYTHM, std::move(action));
        TConditionalRhythmDialog dialog(nullptr, DLG_CONDITIONAL_RHYTHM);
        return dialog.Execute();
    }

    // Types every field: the given texts, "0" in the rest.
    static void typeGrid(DialogProbe& probe, const std::map<int, std::string>& texts)
    {
        // Writing each of the 36 fields matters: a weight loaded from the song would otherwise
        // stay in a field and count in the check.
        for (int id = field(0, 0); id <= field(5, 5); ++id) {
            const auto typed = texts.find(id);
            probe.Type(id, typed != texts.end() ? typed->second : "0");
        }
    }

    // The texts in the order the boxes appeared, so one comparison checks both their number and
    // their order.
    std::vector<std::string> messageTexts() const
    {
        std::vector<std::string> texts;
        for (const Interaction& box : driver.Recorded(InteractionKind::MessageBox)) {
            texts.push_back(box.text);
        }
        return texts;
    }

    // Refers to the live table. A test that wants the state before the dialog has to copy it, as
    // those with a variable named before do.
    static const std::vector<WeightEntry>& rhythm() { return songState().ScratchTrack.rhythmTable.entries(); }
};

TEST_F(ConditionalRhythmDialogTest, Open_ShowsEachTransitionInItsField_AndBlankZeroElsewhere)
{
    // Given two transitions and entries no dialog makes (a random-mode entry
    // and lengths outside the six), which must not land in any field.
    givenRhythm({{0, 2, 40}, {2, 0, 60}, {255, 1, 9}, {1, 6, 9}, {7, 7, 9}});

    runDialog([](DialogProbe& probe) {
        EXPECT_EQ(probe.Caption(), "Conditional Rhythm Assignments");
        for (int from = 0; from < 6; ++from) {
            for (int to = 0; to < 6; ++to) {
                const int id = field(from, to);
                const std::string expected = id == 1002 ? "40" : id == 1012 ? "60" : " 0";
                EXPECT_EQ(probe.Text(id), expected) << "field " << id;
            }
        }
        probe.Click(kCancel);
    });
}

TEST_F(ConditionalRhythmDialogTest, Open_AWeightAbove99FromASongFile_ShowsAs99AndSaysSo)
{
    // One song table with what the grid must show for it: the field from 0 to 2, the notice line
    // (empty for none) and the table after an OK without changes.
    struct Case {
        const char* what;
        std::vector<WeightEntry> entries;
        std::string field1002;
        std::string notice;
        std::vector<WeightEntry> afterOk;
    };
    // The notice names the step when one weight is cut and gives a count when there are more: 255
    // and 120 make two, the 5 does not count. In the third case 100 is overwritten by 40 before
    // anything shows, so there is nothing to report.
    const std::vector<Case> cases{
        {"100 shows as 99, not as a cut-off \".00\"",
         {{0, 2, 100}},
         "99",
         "The song's weight 100 from Whole to Quarter shows as 99, the most a field takes; OK stores 99.",
         {{0, 2, 99}}},
        {"each one counted",
         {{0, 2, 255}, {3, 3, 120}, {1, 1, 5}},
         "99",
         "2 weights above 99 in the song show as 99, the most a field takes; OK stores 99.",
         {{0, 2, 99}, {1, 1, 5}, {3, 3, 99}}},
        {"a later entry for the same step wins, notice and all",
         {{0, 2, 100}, {0, 2, 40}},
         "40",
         "",
         {{0, 2, 40}}},
        {"99 itself is no news", {{0, 2, 99}}, "99", "", {{0, 2, 99}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // OK stored the previous case's table in the song, so it has to go before new entries are
        // added.
        songState() = SongState{};
        givenRhythm(c.entries);
        std::string shown;
        std::string notice;
        int grown = 0;
        // The values are carried out by reference and compared after Execute has returned; by then
        // the dialog's controls are no longer needed.
        const int result = runDialog([&](DialogProbe& probe) {
            auto& dialog = dynamic_cast<TConditionalRhythmDialog&>(probe.Dialog());
            shown = probe.Text(1002);
            notice = dialog.NoticeText();
            QWidget* ok = probe.Control<TControl>(kOk)->Widget();
            // Distance from the bottom edge of the OK button to that of the dialog. It is asserted
            // just for cases with a notice, which needs room for its line there.
            grown = dialog.DialogWidget()->height() - ok->geometry().bottom();
            if (!notice.empty()) {
                probe.Screenshot("conditional-rhythm-dialog-407-notice");
            }
            probe.Click(kOk);
        });
        EXPECT_EQ(shown, c.field1002);
        EXPECT_EQ(notice, c.notice);
        EXPECT_EQ(result, 1) << "the check passes what is shown";
        EXPECT_EQ(rhythm(), c.afterOk);
        if (!c.notice.empty()) {
            EXPECT_GT(grown, 20) << "room for the line under the buttons";
        }
    }
}

TEST_F(ConditionalRhythmDialogTest, Fields_TakeAtMostTwoCharacters)
{
    // The third character is dropped while typing, so weights above 99 cannot be entered by hand.
    runDialog([](DialogProbe& probe) {
        probe.Type(field(3, 3), "123");
        EXPECT_EQ(probe.Text(field(3, 3)), "12");
        probe.Click(kCancel);
    });
}

// What OK shows for a grid, and whether the dialog stays open.
struct CheckCase {
    const char* name;
    std::map<int, std::string> typed; // all other fields "0"
    std::vector<std::string> messages;
};

class ConditionalRhythmCheckTest : public ConditionalRhythmDialogTest,
                                   public ::testing::WithParamInterface<CheckCase> {};

TEST_P(ConditionalRhythmCheckTest, Ok_WithBadGrid_ShowsItsMessagesInOrderAndStaysOpen)
{
    // The old weight has to survive the refused OK. It also loads into field 1007, where typeGrid
    // overwrites it, so it cannot help a grid pass.
    givenRhythm({{1, 1, 50}});
    // A copy, taken before the dialog runs, since rhythm() refers to the table itself.
    const std::vector<WeightEntry> before = rhythm();
    const CheckCase& check = GetParam();
    // The script runs inside Execute. Both it and the boxes below must be announced first, and the
    // boxes appear while the script is in its click on OK.
    driver.ExpectDialog(DLG_CONDITIONAL_RHYTHM, [&](DialogProbe& probe) {
        typeGrid(probe, check.typed);
        probe.Click(kOk);
        EXPECT_TRUE(probe.IsOpen());
        // The input stays as typed.
        for (const auto& [id, text] : check.typed) {
            EXPECT_EQ(probe.Text(id), text) << "field " << id;
        }
        probe.Click(kCancel);
    });
    for (const std::string& message : check.messages) {
        driver.ExpectMessageBox(message);
    }
    TConditionalRhythmDialog dialog(nullptr, DLG_CONDITIONAL_RHYTHM);

    EXPECT_EQ(dialog.Execute(), 2);
    EXPECT_EQ(messageTexts(), check.messages);
    for (const Interaction& box : driver.Recorded(InteractionKind::MessageBox)) {
        EXPECT_EQ(box.caption, "Error!");
        EXPECT_EQ(box.icon, MbIcon::Exclamation);
        EXPECT_EQ(box.buttons, MbButtons::Ok);
        EXPECT_FALSE(box.hasOwner);
    }
    // Checked after both the refused OK and the Cancel: neither may have written part of the grid.
    EXPECT_EQ(rhythm(), before);
}

// The sum runs over the whole grid, but each row's scan stops at its first negative field. With 5
// then -5 in a row the sum is 5 and just the row's message shows; with -5 first it stays 0 and the
// second message follows. In the last case row 0 has two negatives but gives one message, row 4
// gives the other, and the 8 in row 3 keeps the sum above 0. GoogleTest takes the case names as
// test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Grids, ConditionalRhythmCheckTest,
    ::testing::Values(
        CheckCase{"MinusFiveAlone", {{field(2, 4), "-5"}}, {kInvalid, kNoRhythm}},
        CheckCase{"AllZero", {}, {kNoRhythm}},
        CheckCase{"LettersOnly", {{field(0, 0), "ab"}, {field(5, 5), "x7"}}, {kNoRhythm}},
        CheckCase{"BlankFields", {{field(0, 0), ""}, {field(1, 0), "  "}}, {kNoRhythm}},
        // Weights before the bad one in its row count towards the sum...
        CheckCase{"ValidBeforeBadInRow", {{field(1, 0), "5"}, {field(1, 1), "-5"}}, {kInvalid}},
        // ...those after it are not looked at.
        CheckCase{"ValidAfterBadInRow", {{field(1, 0), "-5"}, {field(1, 1), "5"}}, {kInvalid, kNoRhythm}},
        CheckCase{"OneMessagePerBadRow",
                  {{field(0, 1), "-1"}, {field(0, 2), "-9"}, {field(4, 5), "-2"}, {field(3, 3), "8"}},
                  {kInvalid, kInvalid}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(ConditionalRhythmDialogTest, Ok_WritesTheNonZeroWeightsInFromThenToOrder)
{
    // Given an old table, with an entry of a length only a song file can bring.
    givenRhythm({{0, 1, 10}, {2, 9, 50}, {4, 4, 20}});

    const int result = runDialog([](DialogProbe& probe) {
        // By the id formula 1000 is from 0 to 0, 1007 from 1 to 1 and 1035 from 5 to 5. The stored
        // order follows the grid, not the order of typing.
        typeGrid(probe, {{1000, "5"}, {1035, "7"}, {1007, "3"}});
        probe.Click(kOk);
    });

    EXPECT_EQ(result, 1);
    EXPECT_TRUE(driver.Recorded(InteractionKind::MessageBox).empty());
    // The table is rebuilt rather than merged: the three old entries are gone, even the one from 2
    // to 9 that has no field and so was not shown.
    EXPECT_EQ(rhythm(), (std::vector<WeightEntry>{{0, 0, 5}, {1, 1, 3}, {5, 5, 7}}));
}

TEST_F(ConditionalRhythmDialogTest, Ok_ReadsFieldsAsLeadingNumbers)
{
    const int result = runDialog([](DialogProbe& probe) {
        // "7x" gives 7, the blank and the plus sign are skipped, and "q1" has no number at its
        // start, so it counts as 0 and gets no entry.
        typeGrid(probe, {{field(0, 3), "7x"},
                         {field(2, 2), " 9"},
                         {field(3, 0), "+4"},
                         {field(4, 1), "q1"},
                         {field(5, 0), "99"}});
        probe.Click(kOk);
    });

    EXPECT_EQ(result, 1);
    EXPECT_EQ(rhythm(), (std::vector<WeightEntry>{{0, 3, 7}, {2, 2, 9}, {3, 0, 4}, {5, 0, 99}}));
}

TEST_F(ConditionalRhythmDialogTest, Ok_OnTheLoadedGridUnchanged_KeepsItsTransitions)
{
    // Given out of order on purpose: the values must survive the way through the fields, and OK
    // writes them in from, then to order. Untouched " 0" fields add no entries.
    givenRhythm({{2, 0, 60}, {0, 2, 40}});

    runDialog([](DialogProbe& probe) { probe.Click(kOk); });

    EXPECT_EQ(rhythm(), (std::vector<WeightEntry>{{0, 2, 40}, {2, 0, 60}}));
}

TEST_F(ConditionalRhythmDialogTest, Cancel_AfterTyping_ChangesNothing)
{
    // The entry from 7 has no field, so an OK would lose it. Finding it again shows that Cancel
    // did not write the table at all.
    givenRhythm({{0, 2, 40}, {7, 1, 9}});
    const std::vector<WeightEntry> before = rhythm();

    const int result = runDialog([](DialogProbe& probe) {
        probe.Type(field(0, 2), "3");
        probe.Type(field(5, 5), "8");
        probe.Click(kCancel);
    });

    EXPECT_EQ(result, 2);
    EXPECT_EQ(rhythm(), before);
}

TEST_F(ConditionalRhythmDialogTest, Help_AsksForTopic855_AndReportsAMissingHelpFile)
{
    // The owner comes back as a plain number, so the comparison below needs no access to the
    // window itself.
    const std::uintptr_t owner =
        pressHelpWithoutHelpFile<TConditionalRhythmDialog>(driver, DLG_CONDITIONAL_RHYTHM);

    const auto help = driver.Recorded(InteractionKind::Help);
    // Two requests: the topic from the click, then Quit, which lets go of the help file.
    ASSERT_EQ(help.size(), 2u);
    EXPECT_EQ(help[0].helpCommand, HelpCommand::ShowTopic);
    EXPECT_EQ(help[0].helpNumber, 855);
    EXPECT_EQ(help[0].helpFile, "stochord.hlp");
    EXPECT_EQ(help[1].helpCommand, HelpCommand::Quit);
    const auto boxes = driver.Recorded(InteractionKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error!");
    EXPECT_EQ(boxes[0].icon, MbIcon::Exclamation);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(boxes[0].owner), owner);
}

TEST_F(ConditionalRhythmDialogTest, Grid_ReadsAsATableOfItsFields_WithLengthHeaders_InPlaceAndTabOrder)
{
    givenRhythm({{2, 3, 40}});
    runDialog([](DialogProbe& probe) {
        const auto fieldWidget = [&](int from, int to) {
            return probe.Control<TControl>(field(from, to))->Widget();
        };
        QWidget* dialog = probe.Dialog().DialogWidget();
        // Starts from a field and goes up through its parent, since that is how a screen reader
        // reaches the table from the focused field.
        QAccessibleInterface* cell = QAccessible::queryAccessibleInterface(fieldWidget(2, 3));
        ASSERT_NE(cell, nullptr);
        QAccessibleInterface* table = cell->parent();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->role(), QAccessible::Table);
        EXPECT_EQ(table->text(QAccessible::Name), QStringLiteral("Rhythm transitions"));
        EXPECT_EQ(table->parent()->object(), dialog);
        QAccessibleTableInterface* cells = table->tableInterface();
        ASSERT_NE(cells, nullptr);
        EXPECT_EQ(cells->rowCount(), 6);
        EXPECT_EQ(cells->columnCount(), 6);
        // 36 children means the fields alone. The header cells name the table as their parent but
        // are not counted among its children.
        EXPECT_EQ(table->childCount(), 36);

        // The cell is the field itself: its name, its weight, and the text a reader reads.
        EXPECT_EQ(cells->cellAt(2, 3), cell);
        // Children are numbered like the field ids, row by row: 6 * 2 + 3 = 15.
        EXPECT_EQ(table->indexOfChild(cell), 15);
        EXPECT_EQ(table->child(15), cell);
        EXPECT_EQ(cell->role(), QAccessible::EditableText);
        EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("from quarter to eighth"));
        EXPECT_EQ(cell->text(QAccessible::Value), QStringLiteral("40"));
        ASSERT_NE(cell->textInterface(), nullptr);
        EXPECT_EQ(cell->textInterface()->text(0, cell->textInterface()->characterCount()),
                  QStringLiteral("40"));
        // The interface fetched earlier must report the new text, so the value is read from the
        // field on request and is not a copy made at opening.
        probe.Type(field(2, 3), "7");
        EXPECT_EQ(cell->text(QAccessible::Value), QStringLiteral("7"));
        EXPECT_TRUE(cell->state().editable);

        QAccessibleTableCellInterface* place = cell->tableCellInterface();
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(place->rowIndex(), 2);
        EXPECT_EQ(place->columnIndex(), 3);
        EXPECT_EQ(place->table(), table);
        ASSERT_EQ(place->rowHeaderCells().size(), 1);
        ASSERT_EQ(place->columnHeaderCells().size(), 1);
        EXPECT_EQ(place->rowHeaderCells().front()->role(), QAccessible::RowHeader);
        EXPECT_EQ(place->rowHeaderCells().front()->text(QAccessible::Name), QStringLiteral("from quarter"));
        EXPECT_EQ(place->columnHeaderCells().front()->role(), QAccessible::ColumnHeader);
        EXPECT_EQ(place->columnHeaderCells().front()->text(QAccessible::Name), QStringLiteral("to eighth"));
        EXPECT_EQ(place->rowHeaderCells().front()->parent(), table);
        const QStringList lengths{"whole", "half", "quarter", "eighth", "sixteenth", "thirty-second"};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(cells->rowDescription(i), QStringLiteral("from ") + lengths[i]);
            EXPECT_EQ(cells->columnDescription(i), QStringLiteral("to ") + lengths[i]);
            EXPECT_EQ(cells->cellAt(i, 5)->text(QAccessible::Name),
                      QStringLiteral("from %1 to thirty-second").arg(lengths[i]));
        }
        // Row 6 is one past the last and must give null rather than a cell of another row.
        EXPECT_EQ(cells->cellAt(6, 0), nullptr);

        // The dialog reads the table once, not the fields again beside it.
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(dialog);
        int tables = 0;
        for (int i = 0; i < window->childCount(); ++i) {
            QAccessibleInterface* child = window->child(i);
            // Fields that were children of the dialog as well as of the table would be read twice.
            EXPECT_NE(child->role(), QAccessible::EditableText) << i;
            tables += child == table ? 1 : 0;
        }
        EXPECT_EQ(tables, 1);

        // Moved under the table, the fields stay where the template puts them
        // (row 4 on is one unit right) and Tab still walks them row by row.
        for (int f = 0; f < 6; ++f) {
            for (int t = 0; t < 6; ++t) {
                QWidget* here = fieldWidget(f, t);
                EXPECT_TRUE(here->isVisible()) << f << t;
                if (t > 0) {
                    // Positions are mapped to the dialog because the fields sit under the table,
                    // so their own coordinates do not count from the dialog's corner.
                    EXPECT_LT(fieldWidget(f, t - 1)->mapTo(dialog, QPoint()).x(),
                              here->mapTo(dialog, QPoint()).x());
                    EXPECT_EQ(fieldWidget(f, t - 1)->mapTo(dialog, QPoint()).y(),
                              here->mapTo(dialog, QPoint()).y());
                }
                if (f > 0) {
                    EXPECT_LT(fieldWidget(f - 1, t)->mapTo(dialog, QPoint()).y(),
                              here->mapTo(dialog, QPoint()).y());
                }
                // The expected next stop is the field to the right, after the last column the
                // first field of the next row, and after the last field the OK button.
                QWidget* next = f == 5 && t == 5 ? probe.Control<TControl>(kOk)->Widget()
                                                 : fieldWidget(t == 5 ? f + 1 : f, t == 5 ? 0 : t + 1);
                QWidget* after = here->nextInFocusChain();
                // Qt's focus chain also holds widgets that Tab passes over, so those are skipped.
                // The chain is a ring: coming back to the start ends the loop, and the comparison
                // then fails instead of running forever.
                while (after != next && after != here && !(after->focusPolicy() & Qt::TabFocus))
                    after = after->nextInFocusChain();
                EXPECT_EQ(after, next) << f << t;
            }
        }
        EXPECT_EQ(fieldWidget(0, 0)->mapTo(dialog, QPoint()).x(),
                  fieldWidget(3, 0)->mapTo(dialog, QPoint()).x());
        EXPECT_LT(fieldWidget(0, 0)->mapTo(dialog, QPoint()).x(),
                  fieldWidget(4, 0)->mapTo(dialog, QPoint()).x());
        probe.Click(kCancel);
    });
}

TEST_F(ConditionalRhythmDialogTest, Screenshot_OfTheGridWithTransitions)
{
    // Mixes one-digit and two-digit weights, up to the largest, 99, so the picture shows both
    // widths. The test checks that a screenshot was made, not what it looks like.
    givenRhythm({{0, 2, 40}, {2, 0, 60}, {3, 3, 5}, {5, 4, 99}});
    runDialog([](DialogProbe& probe) {
        EXPECT_FALSE(probe.Screenshot("conditional-rhythm").empty());
        probe.Click(kCancel);
    });
}

} // namespace
} // namespace stochord::test
