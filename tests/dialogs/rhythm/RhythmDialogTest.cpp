/*
 * Drives TRhythmDialog through the scripted driver and checks that its six scroll bars, their
 * two-digit displays and the scratch track's rhythm table agree. A test may first fill the table
 * in the shared songState(); it then hands runDialog an action that works the controls and closes
 * the dialog. Checks on the controls run inside that action, checks on the table after the dialog
 * has returned. The presets also draw on the random source in songState(), so their results depend
 * on the reset in SetUp.
 */
#include "dialogs/TRhythmDialog.h"

#include "model/SongState.h"
#include "platform/TScrollBar.h"
#include "resources/CommandIds.h"
#include "tests/dialogs/rhythm/HelpWithoutFile.h"
#include "tests/dialogs/rhythm/LoadPictures.h"
#include "tests/support/GuiTest.h"

#include <QAccessible>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace stochord::test {
namespace {

// Control ids run on from here by length code: code k has its bar at 802 + k and its display at
// 305 + k, so the quarter bar, code 2, is 804 and its display 307.
constexpr int kFirstBar = 802;
constexpr int kFirstDisplay = 305;
constexpr int kOk = 1;
constexpr int kCancel = 2;

using Six = std::array<int, 6>;

class RhythmDialogTest : public GuiTest {
protected:
    void SetUp() override
    {
        loadPictures();
        // songState() outlives a single test, so the weights and the advanced random source of one
        // test would leak into the next without this. The preset figures below hold only for a
        // source fresh from start-up.
        songState() = SongState{};
    }

    // Appends in the given order without clearing first. The order counts, because a later entry
    // for the same code decides the bar.
    static void givenRhythm(const std::vector<WeightEntry>& entries)
    {
        for (const WeightEntry& entry : entries) {
            songState().ScratchTrack.rhythmTable.add(entry);
        }
    }

    // Turns a row indexed by length code into table entries and leaves out the zeros, as the
    // dialog does on OK. The row 10, 20, 0, 40, 0, 5 gives four entries, for codes 0, 1, 3 and 5.
    static void givenRandomWeights(const Six& weights)
    {
        for (std::size_t k = 0; k < weights.size(); ++k) {
            if (weights[k] != 0) {
                givenRhythm({{WeightEntry::kFromNone, static_cast<std::uint8_t>(k),
                              static_cast<std::uint8_t>(weights[k])}});
            }
        }
    }

    // Opens the dialog, runs `action` in it and returns the dialog's result.
    int runDialog(ScriptedDriver::DialogAction action)
    {
        // The script has to be registered before Execute, which does not return until the action
        // has closed the dialog. Actions may therefore capture the test's locals by reference.
        driver.ExpectDialog(DLG_RHYTHM, std::move(action));
        TRhythmDialog dialog(nullptr, DLG_RHYTHM);
        return dialog.Execute();
    }

    static Six positions(const DialogProbe& probe)
    {
        Six result{};
        for (int k = 0; k < 6; ++k) {
            result[static_cast<std::size_t>(k)] = probe.Position(kFirstBar + k);
        }
        return result;
    }

    static std::array<std::string, 6> displays(const DialogProbe& probe)
    {
        std::array<std::string, 6> result;
        for (int k = 0; k < 6; ++k) {
            result[static_cast<std::size_t>(k)] = probe.Text(kFirstDisplay + k);
        }
        return result;
    }

    // Refers to the live table, not a snapshot: a test that needs the state before an action must
    // copy it.
    static const std::vector<WeightEntry>& rhythm() { return songState().ScratchTrack.rhythmTable.entries(); }
};

TEST_F(RhythmDialogTest, Open_OnEmptyTable_ShowsSixBarsAtZeroAndDisplaysOfTwoZeros)
{
    runDialog([](DialogProbe& probe) {
        EXPECT_EQ(probe.Caption(), "Rhythm Assignments");
        EXPECT_EQ(positions(probe), (Six{0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(displays(probe), (std::array<std::string, 6>{"00", "00", "00", "00", "00", "00"}));
        for (int k = 0; k < 6; ++k) {
            auto* bar = probe.Control<TScrollBar>(kFirstBar + k);
            // A failed ASSERT returns from this lambda only, not from the test, and compiles here
            // because the lambda returns void. It keeps the lines below from using a null bar.
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(bar->GetMinimum(), 0);
            EXPECT_EQ(bar->GetMaximum(), 99);
            EXPECT_EQ(bar->LineMagnitude(), 1);
            EXPECT_EQ(bar->PageMagnitude(), 10);
        }
        probe.Click(kCancel);
    });
}

// Code 0 gives 7. Code 4 comes twice, with 12 and then 30, and its bar ends at 30. Codes 9 and 200
// have no bar among 0 to 5 and leave no trace on the controls.
TEST_F(RhythmDialogTest, Open_SetsEachBarFromItsLengthCode_LaterEntryWins_IgnoresCodesOutsideTheSix)
{
    // Given entries of both modes (the from value is not looked at), a
    // repeated code and a code only a song file could bring.
    givenRhythm({{255, 0, 7}, {3, 4, 12}, {255, 4, 30}, {255, 9, 50}, {255, 200, 60}});

    runDialog([](DialogProbe& probe) {
        EXPECT_EQ(positions(probe), (Six{7, 0, 0, 0, 30, 0}));
        EXPECT_EQ(displays(probe), (std::array<std::string, 6>{"07", "00", "00", "00", "30", "00"}));
        probe.Click(kCancel);
    });
}

TEST_F(RhythmDialogTest, Ok_WithOnlyTheQuarterBarAt25_WritesExactlyThatOneEntry)
{
    runDialog([](DialogProbe& probe) {
        probe.DragThumb(kFirstBar + 2, 25);
        probe.Click(kOk);
    });

    EXPECT_EQ(rhythm(), (std::vector<WeightEntry>{{255, 2, 25}}));
}

// Bar 5 opens at 40 and is dragged to 3, bar 1 keeps the 20 it was loaded with, and a page step
// takes bar 0 from 0 to 10. Code 9 is dropped because no bar carries it, and the conditional entry
// comes back with from value 255. The result is in code order although bar 5 was moved first.
TEST_F(RhythmDialogTest, Ok_ReplacesTheWholeTableInCodeOrder)
{
    // Given an old table with conditional entries and an out-of-range code.
    givenRhythm({{0, 5, 40}, {255, 9, 50}, {255, 1, 20}});

    const int result = runDialog([](DialogProbe& probe) {
        probe.DragThumb(kFirstBar + 5, 3);
        probe.Scroll(kFirstBar + 0, ScrollCode::PageDown);
        probe.Click(kOk);
    });

    EXPECT_EQ(result, 1);
    EXPECT_EQ(rhythm(), (std::vector<WeightEntry>{{255, 0, 10}, {255, 1, 20}, {255, 5, 3}}));
}

TEST_F(RhythmDialogTest, Ok_WithAllBarsAtZero_EmptiesTheTable)
{
    givenRandomWeights({10, 20, 0, 40, 0, 5});

    const int result = runDialog([](DialogProbe& probe) {
        // Bars 2 and 4 already stand at zero, so these four are the ones to bring down; Top takes
        // a bar to its minimum of 0.
        for (const int k : {0, 1, 3, 5}) {
            probe.Scroll(kFirstBar + k, ScrollCode::Top);
        }
        probe.Click(kOk);
    });

    EXPECT_EQ(result, 1);
    EXPECT_TRUE(rhythm().empty());
    EXPECT_TRUE(driver.Recorded(InteractionKind::MessageBox).empty());
}

TEST_F(RhythmDialogTest, Cancel_AfterMovingBarsAndAPreset_LeavesTheTableAsItWas)
{
    givenRhythm({{255, 1, 20}, {255, 9, 50}, {2, 3, 4}});
    // The copy is essential: rhythm() returns a reference, and comparing the live table with
    // itself would pass whatever Cancel did. The entries with code 9 and from value 2 matter too,
    // as an OK would have dropped the one and rewritten the other.
    const std::vector<WeightEntry> before = rhythm();

    const int result = runDialog([](DialogProbe& probe) {
        probe.DragThumb(kFirstBar + 0, 60);
        probe.Click(272);
        probe.Click(kCancel);
    });

    EXPECT_EQ(result, 2);
    EXPECT_EQ(rhythm(), before);
}

// The row 10, 20, 0, 40, 0, 5 with each shape pressed first thing after start-up.
struct PresetCase {
    // Becomes the suffix of the test's name, so it must be unique in the list and made of
    // characters GoogleTest allows there.
    const char* shape;
    int button;
    Six expected;
};

class RhythmPresetTest : public RhythmDialogTest, public ::testing::WithParamInterface<PresetCase> {};

TEST_P(RhythmPresetTest, Preset_FirstThingAfterStartUp_RewritesTheNonZeroBarsAndDisplays)
{
    givenRandomWeights({10, 20, 0, 40, 0, 5});
    const PresetCase& preset = GetParam();

    runDialog([&](DialogProbe& probe) {
        probe.Click(preset.button);

        EXPECT_EQ(positions(probe), preset.expected);
        for (int k = 0; k < 6; ++k) {
            char two[3];
            std::snprintf(two, sizeof two, "%02d", preset.expected[static_cast<std::size_t>(k)]);
            EXPECT_EQ(probe.Text(kFirstDisplay + k), two) << "display of code " << k;
        }
        probe.Click(kOk);
    });

    // Rebuilds the table OK should have written. For Uniform that is 35 for code 0, 74 for code 1,
    // 22 for code 3 and 68 for code 5; codes 2 and 4 get no entry.
    std::vector<WeightEntry> expected;
    for (std::uint8_t k = 0; k < 6; ++k) {
        if (preset.expected[k] != 0) {
            expected.push_back({255, k, static_cast<std::uint8_t>(preset.expected[k])});
        }
    }
    EXPECT_EQ(rhythm(), expected);
}

// These figures depend on the start-up state of the random source. Each case runs as its own test
// with a fresh songState(), so none sees the draws of another. A change to the generator or to the
// number of draws per press can shift them.
INSTANTIATE_TEST_SUITE_P(Shapes, RhythmPresetTest,
                         ::testing::Values(PresetCase{"Uniform", 272, {35, 74, 0, 22, 0, 68}},
                                           PresetCase{"Linear", 270, {35, 22, 0, 10, 0, 21}},
                                           PresetCase{"Cauchy", 275, {17, 23, 0, 14, 0, 56}},
                                           PresetCase{"Gaussian", 271, {73, 90, 0, 22, 0, 78}},
                                           PresetCase{"Exponential", 273, {5, 4, 0, 6, 0, 2}},
                                           PresetCase{"Poisson", 274, {15, 14, 0, 6, 0, 18}}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.shape); });

// Pressing a preset has an effect beyond the dialog: the random source lives in songState() and
// stays reseeded even though the dialog is cancelled, so later draws from it depend on the press.
TEST_F(RhythmDialogTest, Preset_WithAllBarsAtZero_ChangesNoBarButStillReseedsTheSharedSource)
{
    runDialog([](DialogProbe& probe) {
        probe.Click(275);
        EXPECT_EQ(positions(probe), (Six{0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(probe.Text(kFirstDisplay), "00");
        probe.Click(kCancel);
    });

    // The press drew 346 from the start-up source and seeded it with that.
    EXPECT_EQ(songState().random.state(), 346u);
}

// Code 5 has no table entry here, so a preset working from the table would leave its bar at zero.
// The result equals the Uniform row above, which shows that the current bar positions are the
// input.
TEST_F(RhythmDialogTest, Preset_RightAfterMovingABar_UsesTheMovedPosition)
{
    // Given the worked row without its last weight, which the user then sets on its bar.
    givenRandomWeights({10, 20, 0, 40, 0, 0});

    runDialog([](DialogProbe& probe) {
        probe.DragThumb(kFirstBar + 5, 5);
        probe.Click(272);
        EXPECT_EQ(positions(probe), (Six{35, 74, 0, 22, 0, 68}));
        probe.Click(kCancel);
    });
}

TEST_F(RhythmDialogTest, Display_FollowsLineAndPageStepsOfItsBarWithinTheRange)
{
    runDialog([](DialogProbe& probe) {
        const int bar = kFirstBar + 1;
        const int display = kFirstDisplay + 1;

        // From 40 a line step gives 41 and a page step back 31. Bottom goes to 99, and the page
        // step after it must stop there instead of reaching 109.
        probe.DragThumb(bar, 40);
        EXPECT_EQ(probe.Text(display), "40");

        probe.Scroll(bar, ScrollCode::LineDown);
        EXPECT_EQ(probe.Text(display), "41");
        probe.Scroll(bar, ScrollCode::PageUp);
        EXPECT_EQ(probe.Text(display), "31");
        probe.Scroll(bar, ScrollCode::Bottom);
        probe.Scroll(bar, ScrollCode::PageDown);
        EXPECT_EQ(probe.Position(bar), 99);
        EXPECT_EQ(probe.Text(display), "99");

        // Other displays never move with this bar.
        EXPECT_EQ(probe.Text(kFirstDisplay), "00");
        probe.Click(kCancel);
    });
}

TEST_F(RhythmDialogTest, Display_StaysWhileTheRealThumbIsDraggedAndFollowsWhenItIsLetGo)
{
    runDialog([](DialogProbe& probe) {
        auto* control = probe.Control<TScrollBar>(kFirstBar + 3);
        ASSERT_NE(control, nullptr);
        auto* widget = qobject_cast<QScrollBar*>(control->Widget());
        ASSERT_NE(widget, nullptr);

        // Holds Qt's slider in the pressed state, as a mouse drag would. The position moves to 57
        // while the display waits; releasing makes Qt commit the pending position as the value,
        // and only then does the text follow.
        widget->setSliderDown(true);
        widget->setSliderPosition(57);
        EXPECT_EQ(probe.Text(kFirstDisplay + 3), "00");
        widget->setSliderDown(false);
        EXPECT_EQ(probe.Position(kFirstBar + 3), 57);
        EXPECT_EQ(probe.Text(kFirstDisplay + 3), "57");
        probe.Click(kCancel);
    });
}

TEST_F(RhythmDialogTest, Bars_ReadAsATableOfSixRowsHeadedByTheirLengths_InPlaceAndTabOrder)
{
    givenRandomWeights({0, 0, 40, 0, 0, 7});
    runDialog([](DialogProbe& probe) {
        const auto barWidget = [&](int k) { return probe.Control<TScrollBar>(kFirstBar + k)->Widget(); };
        QWidget* dialog = probe.Dialog().DialogWidget();
        // The table is reached by way of a bar, whose accessible parent has to be the table and
        // not the dialog.
        QAccessibleInterface* cell = QAccessible::queryAccessibleInterface(barWidget(2));
        ASSERT_NE(cell, nullptr);
        QAccessibleInterface* table = cell->parent();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->role(), QAccessible::Table);
        EXPECT_EQ(table->text(QAccessible::Name), QStringLiteral("Probability Weighting"));
        EXPECT_EQ(table->parent()->object(), dialog);
        QAccessibleTableInterface* cells = table->tableInterface();
        ASSERT_NE(cells, nullptr);
        EXPECT_EQ(cells->rowCount(), 6);
        EXPECT_EQ(cells->columnCount(), 1);
        EXPECT_EQ(table->childCount(), 6);

        // The cell is the bar: its own name, its weight as value, moved by a person.
        EXPECT_EQ(cells->cellAt(2, 0), cell);
        EXPECT_EQ(table->indexOfChild(cell), 2);
        EXPECT_EQ(cell->role(), QAccessible::ScrollBar);
        EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("Weight of quarter notes"));
        EXPECT_EQ(cell->text(QAccessible::Value), QStringLiteral("40"));
        ASSERT_NE(cell->valueInterface(), nullptr);
        // The step from 40 to 41 is read through the interface fetched earlier, so it must report
        // the bar's live value and not one stored when it was created.
        probe.Scroll(kFirstBar + 2, ScrollCode::LineDown);
        EXPECT_EQ(cell->valueInterface()->currentValue().toInt(), 41);
        EXPECT_EQ(cell->valueInterface()->maximumValue().toInt(), 99);
        EXPECT_EQ(cells->cellAt(5, 0)->valueInterface()->currentValue().toInt(), 7);

        QAccessibleTableCellInterface* place = cell->tableCellInterface();
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(place->rowIndex(), 2);
        EXPECT_EQ(place->columnIndex(), 0);
        EXPECT_EQ(place->table(), table);
        ASSERT_EQ(place->rowHeaderCells().size(), 1);
        EXPECT_EQ(place->rowHeaderCells().front()->role(), QAccessible::RowHeader);
        EXPECT_EQ(place->rowHeaderCells().front()->text(QAccessible::Name), QStringLiteral("quarter"));
        EXPECT_EQ(place->rowHeaderCells().front()->parent(), table);
        ASSERT_EQ(place->columnHeaderCells().size(), 1);
        EXPECT_EQ(place->columnHeaderCells().front()->role(), QAccessible::ColumnHeader);
        // Listed by length code, since the index serves as row number, bar offset and name.
        const QStringList lengths{"whole", "half", "quarter", "eighth", "sixteenth", "thirty-second"};
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(cells->rowDescription(k), lengths[k]);
            EXPECT_EQ(cells->cellAt(k, 0)->text(QAccessible::Name),
                      QStringLiteral("Weight of %1 notes").arg(lengths[k]));
        }
        EXPECT_EQ(cells->cellAt(6, 0), nullptr);
        EXPECT_EQ(cells->cellAt(0, 1), nullptr);

        // The dialog reads the table, not the bars again beside it.
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(dialog);
        for (int i = 0; i < window->childCount(); ++i)
            EXPECT_NE(window->child(i)->role(), QAccessible::ScrollBar) << i;

        // The bars stay where the template puts them, over their displays, and Tab walks them in order.
        for (int k = 0; k < 6; ++k) {
            QWidget* bar = barWidget(k);
            QWidget* display = probe.Control<TControl>(kFirstDisplay + k)->Widget();
            EXPECT_TRUE(bar->isVisible()) << k;
            EXPECT_LT(bar->mapTo(dialog, QPoint()).y(), display->mapTo(dialog, QPoint()).y()) << k;
            EXPECT_LT(bar->mapTo(dialog, QPoint()).x(), display->mapTo(dialog, QPoint()).x()) << k;
            if (k > 0) {
                EXPECT_LT(barWidget(k - 1)->mapTo(dialog, QPoint()).y(), bar->mapTo(dialog, QPoint()).y())
                    << k;
                EXPECT_EQ(barWidget(k - 1)->mapTo(dialog, QPoint()).x(), bar->mapTo(dialog, QPoint()).x())
                    << k;
                // Follows the focus chain from the previous bar past widgets Tab does not stop at.
                // Qt's chain is circular, so returning to the start also ends the loop; the check
                // below then fails instead of the test hanging.
                QWidget* after = barWidget(k - 1)->nextInFocusChain();
                while (after != bar && after != barWidget(k - 1) && !(after->focusPolicy() & Qt::TabFocus))
                    after = after->nextInFocusChain();
                EXPECT_EQ(after, bar) << k;
            }
        }
        probe.Click(kCancel);
    });
}

TEST_F(RhythmDialogTest, Help_AsksForTopic854_AndReportsAMissingHelpFile)
{
    const std::uintptr_t owner = pressHelpWithoutHelpFile<TRhythmDialog>(driver, DLG_RHYTHM);

    const auto help = driver.Recorded(InteractionKind::Help);
    ASSERT_EQ(help.size(), 2u);
    EXPECT_EQ(help[0].helpCommand, HelpCommand::ShowTopic);
    EXPECT_EQ(help[0].helpFile, "stochord.hlp");
    EXPECT_EQ(help[0].helpNumber, 854);
    EXPECT_EQ(help[1].helpCommand, HelpCommand::Quit) << "sent when the dialog goes";
    EXPECT_EQ(help[1].helpFile, "stochord.hlp");
    const auto boxes = driver.Recorded(InteractionKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error!");
    EXPECT_EQ(boxes[0].icon, MbIcon::Exclamation);
    EXPECT_EQ(boxes[0].buttons, MbButtons::Ok);
    // The box's owner is compared as a bare address and must not be followed, since the dialog was
    // destroyed inside the helper.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(boxes[0].owner), owner);
}

TEST_F(RhythmDialogTest, Displays_LookLikeReadOutsNotLikeFieldsToTypeIn)
{
    givenRandomWeights({10, 20, 0, 40, 0, 5});
    runDialog([](DialogProbe& probe) {
        QWidget* face = probe.Dialog().DialogWidget();
        const QImage dialog = face->grab().toImage();
        for (int k = 0; k < 6; ++k) {
            SCOPED_TRACE(k);
            QWidget* display = probe.Control<TControl>(kFirstDisplay + k)->Widget();
            EXPECT_EQ(display->focusPolicy(), Qt::NoFocus) << "nothing to type into";
            // inside its line, beside the digits, the dialog's own face shows
            const QImage picture = display->grab().toImage();
            // Samples three pixels in from the left edge at half height. Its partner lies two
            // pixels outside the display at the same height, mapped into the dialog's picture.
            // Equal colours mean the display does not stand out from the surface around it.
            const QColor inside = picture.pixelColor(3, picture.height() / 2);
            const QPoint outside = display->mapTo(face, QPoint(-2, display->height() / 2));
            EXPECT_EQ(inside, dialog.pixelColor(outside)) << "not a white field";
            // and its digits are still black on it
            int dark = 0;
            // Scans the middle row, which has to cross the digits. Lightness runs from 0 for black
            // to 255 for white, so a limit of 60 counts only dark pixels, and one is enough.
            for (int x = 0; x < picture.width(); ++x) {
                dark += picture.pixelColor(x, picture.height() / 2).lightness() < 60 ? 1 : 0;
            }
            EXPECT_GT(dark, 0);
        }
        probe.Click(kCancel);
    });
}

TEST_F(RhythmDialogTest, Screenshot_OfTheDialogWithWeights)
{
    givenRandomWeights({10, 20, 0, 40, 0, 5});
    runDialog([](DialogProbe& probe) {
        EXPECT_FALSE(probe.Screenshot("rhythm").empty());
        probe.Click(kCancel);
    });
}

} // namespace
} // namespace stochord::test
