#include "tests/dialogs/grid/GridFixture.h"

#include "presets/DistributionPreset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <QHelpEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

namespace stochord::test {
namespace {

using Entries = std::vector<WeightEntry>;

TEST_F(GridTest, ShowsBothTablesAsHeatMapsLargeEnoughToRead)
{
    // given: rows of a few keys and lengths
    givenNotes({{0, 4, 10}, {0, 7, 99}, {12, 14, 50}, {13, 13, 25}, {47, 48, 1}});
    scratch().rhythmTable.add({0, 2, 80});
    // and a melody by steps around the middle, for the picture
    for (int k = 24; k <= 36; ++k) {
        for (const auto& [step, weight] : {std::pair{-2, 30}, {-1, 60}, {1, 90}, {2, 40}, {7, 15}}) {
            scratch().noteTable.add({static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(k + step),
                                     static_cast<std::uint8_t>(weight)});
        }
    }
    for (const WeightEntry& step : {WeightEntry{2, 3, 60}, {3, 2, 45}, {3, 3, 99}, {3, 4, 20}, {4, 3, 70}}) {
        scratch().rhythmTable.add(step);
    }
    expectGrid([](DialogProbe& probe) {
        TTransitionGridDialog& dialog = gridDialog(probe);
        TransitionGridWidget& notes = dialog.NoteGrid();
        TransitionGridWidget& lengths = dialog.LengthGrid();

        // then: the whole 49 x 49 and 6 x 6 tables are on screen
        EXPECT_TRUE(notes.isVisible());
        const QRect shown(notes.mapFrom(dialog.NoteScroll().viewport(), QPoint(0, 0)),
                          dialog.NoteScroll().viewport()->size());
        EXPECT_TRUE(shown.contains(notes.cellRect(48, 48))) << "the grid fits without scrolling";
        EXPECT_TRUE(lengths.rect().contains(lengths.cellRect(5, 5)));
        EXPECT_GE(notes.cellSize(), kSmallestFitCell);
        EXPECT_GE(lengths.cellSize(), 20);
        // the caption names the track
        EXPECT_EQ(dialog.GetCaption(), "Transition Grid - Empty Track");

        // the weights and the key names at the track's octave
        EXPECT_EQ(notes.weight(0, 7), 99);
        EXPECT_EQ(notes.describe(13, 13), "From C#4 / Db4 to C#4 / Db4: 25");
        EXPECT_EQ(notes.describe(0, 4), "From C3 to E3: 10");
        EXPECT_EQ(lengths.describe(0, 2), "From Whole to Quarter: 80");

        // heavier weights draw darker
        const auto shade = [&](int row, int column) {
            return notes.grab(notes.cellRect(row, column)).toImage().pixelColor(5, 5).lightness();
        };
        EXPECT_EQ(notes.grab(notes.cellRect(1, 1)).toImage().pixelColor(5, 5), QColor(Qt::white));
        EXPECT_GT(shade(47, 48), shade(0, 4));
        EXPECT_GT(shade(0, 4), shade(12, 14));
        EXPECT_GT(shade(12, 14), shade(0, 7));

        // hovering names the cell in the status line
        probe.ProcessEvents(); // active, the note grid focused
        notes.setCurrent(30, 31);
        QTest::mouseMove(&notes, notes.cellRect(12, 14).center());
        EXPECT_EQ(probe.Text(TTransitionGridDialog::kStatus),
                  "From C4 to D4: 50. D4 is a dead end: its row has no weight, so the track stops there.");
        // and so does its tooltip
        const QPoint at = notes.cellRect(24, 26).center();
        QHelpEvent help(QEvent::ToolTip, at, notes.mapToGlobal(at));
        QApplication::sendEvent(&notes, &help);
        EXPECT_EQ(QToolTip::text(), "From C5 to D5: 40");
        probe.Screenshot("transition-grid-dialog-409");
        probe.Click(kCancel);
    });

    // when
    const int result = executeGrid(2);

    // then
    EXPECT_EQ(result, kCancel);
}

TEST_F(GridTest, AWiderWindowGivesLargerCellsThatShowTheirWeights)
{
    givenNotes({{24, 26, 90}, {24, 25, 40}});
    expectGrid([](DialogProbe& probe) {
        TTransitionGridDialog& dialog = gridDialog(probe);
        QWidget* window = dialog.DialogWidget();
        TransitionGridWidget& notes = dialog.NoteGrid();
        probe.ProcessEvents(); // opened, and fitted to the screen
        const QSize opened = window->size();
        const int openedCell = notes.cellSize();
        const QRect ok = probe.Control<TControl>(kOk)->Widget()->geometry();

        // when: the person makes the window 400 pixels wider and taller
        window->resize(opened + QSize(400, 400));
        probe.ProcessEvents();

        // then: the note grid takes the room, the rest keeps to the edges
        EXPECT_GE(notes.cellSize(), openedCell + 7);
        EXPECT_GE(notes.cellSize(), 16);
        EXPECT_TRUE(notes.rect().contains(notes.cellRect(48, 48)));
        EXPECT_EQ(probe.Control<TControl>(kOk)->Widget()->geometry(), ok.translated(400, 400));
        EXPECT_GT(dialog.SideScroll().geometry().left(), dialog.NoteScroll().geometry().right());
        // and cells this large show their weights
        const QImage cell = notes.grab(notes.cellRect(24, 26)).toImage();
        int light = 0;
        for (int y = 0; y < cell.height(); ++y) {
            for (int x = 0; x < cell.width(); ++x) {
                light += cell.pixelColor(x, y).lightness() > 200 ? 1 : 0;
            }
        }
        EXPECT_GT(light, 3) << "white digits on the dark cell of 90";
        probe.Screenshot("transition-grid-dialog-409-large");
        probe.Click(kCancel);
    });
    executeGrid();
}

TEST_F(GridTest, ASmallWindowScrollsTheGridAndTheColumnAndKeepsTheButtonsInView)
{
    givenNotes({{24, 26, 90}, {24, 25, 40}});
    expectGrid([](DialogProbe& probe) {
        TTransitionGridDialog& dialog = gridDialog(probe);
        QWidget* window = dialog.DialogWidget();
        TransitionGridWidget& notes = dialog.NoteGrid();
        probe.ProcessEvents();

        // when: the person makes the window as small as it goes
        window->resize(1, 1);
        probe.ProcessEvents();

        // then: it stops well below its template's size
        EXPECT_LE(window->height(), 460);
        EXPECT_LE(window->width(), 560);
        // OK, Cancel and Help stay whole inside it
        for (int id : {kOk, kCancel, res::kIdHelp}) {
            QWidget* button = probe.Control<TControl>(id)->Widget();
            EXPECT_TRUE(window->rect().contains(QRect(button->mapTo(window, QPoint(0, 0)), button->size())))
                << "button " << id;
        }
        // the grid and the column scroll, and keep their smallest cells
        EXPECT_TRUE(dialog.NoteScroll().verticalScrollBar()->isVisible());
        EXPECT_TRUE(dialog.SideScroll().verticalScrollBar()->isVisible());
        EXPECT_EQ(notes.cellSize(), kSmallestFitCell);
        // the cursor moved to the far corner scrolls into view
        notes.setFocus();
        QTest::keyClick(&notes, Qt::Key_End, Qt::ControlModifier);
        const QRect corner = notes.cellRect(48, 48);
        const QRect shown(notes.mapFrom(dialog.NoteScroll().viewport(), QPoint(0, 0)),
                          dialog.NoteScroll().viewport()->size());
        EXPECT_TRUE(shown.contains(corner.center()));
        // a control reached by Tab in the column scrolls into view
        QWidget* shift = probe.Control<TControl>(TTransitionGridDialog::kShift)->Widget();
        shift->setFocus(Qt::TabFocusReason);
        probe.ProcessEvents();
        const QRect seen(shift->mapFrom(dialog.SideScroll().viewport(), QPoint(0, 0)),
                         dialog.SideScroll().viewport()->size());
        EXPECT_TRUE(seen.contains(shift->rect()));
        probe.Screenshot("transition-grid-dialog-409-small");
        probe.Click(kCancel);
    });
    EXPECT_EQ(executeGrid(), kCancel);
}

TEST_F(GridTest, CtrlWheelZoomsTheGridWhichThenScrollsAndShowsNumbers)
{
    givenNotes({{24, 26, 90}, {24, 25, 40}});
    expectGrid([](DialogProbe& probe) {
        TTransitionGridDialog& dialog = gridDialog(probe);
        TransitionGridWidget& notes = dialog.NoteGrid();
        probe.ProcessEvents();
        const int fitted = notes.cellSize();
        const auto ctrlWheel = [&](int row, int column, int notches) {
            const QPointF at = notes.cellRect(row, column).center();
            QWheelEvent wheel(at, notes.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                              Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&notes, &wheel);
            probe.ProcessEvents();
        };

        // when: five notches up over the cell of 24 -> 26
        const QPoint before = notes.mapTo(&dialog.NoteScroll(), notes.cellRect(24, 26).center());
        ctrlWheel(24, 26, 5);

        // then: larger cells, the weights unchanged, the grid scrolls
        EXPECT_EQ(notes.cellSize(), fitted + 10);
        EXPECT_EQ(notes.weight(24, 26), 90) << "Ctrl+wheel zooms, it does not turn the cell";
        EXPECT_TRUE(dialog.NoteScroll().horizontalScrollBar()->isVisible());
        // and the cell under the pointer stays about where it was
        const QPoint after = notes.mapTo(&dialog.NoteScroll(), notes.cellRect(24, 26).center());
        EXPECT_LE((after - before).manhattanLength(), notes.cellSize() * 2);
        probe.Screenshot("transition-grid-dialog-409-zoomed");

        // the labels stay at the edges of what shows: scrolled down, the
        // column labels (D#5's shaded) still cover the top, and a click there
        // paints nothing
        QScrollBar* down = dialog.NoteScroll().verticalScrollBar();
        down->setValue(down->maximum());
        probe.ProcessEvents();
        const QPoint top = notes.mapFrom(dialog.NoteScroll().viewport(), QPoint(0, 0));
        const QPoint onLabel(notes.cellRect(0, 27).left() + 1, top.y() + kLabelMark + 1);
        EXPECT_EQ(notes.grab().toImage().pixelColor(onLabel), QColor(60, 60, 60));
        const int row = onLabel.y() / notes.cellSize();
        QTest::mouseClick(&notes, Qt::LeftButton, Qt::NoModifier, onLabel);
        EXPECT_EQ(notes.weight(row, 27), 0);

        // Ctrl+minus zooms out, Ctrl+0 fits again
        notes.setFocus();
        notes.setCurrent(24, 26);
        QTest::keyClick(&notes, Qt::Key_Minus, Qt::ControlModifier);
        EXPECT_EQ(notes.cellSize(), fitted + 8);
        EXPECT_EQ(notes.weight(24, 26), 90) << "Ctrl+minus zooms, it does not turn the cell";
        QTest::keyClick(&notes, Qt::Key_0, Qt::ControlModifier);
        probe.ProcessEvents();
        EXPECT_EQ(notes.zoom(), 0);
        EXPECT_EQ(notes.cellSize(), fitted);
        probe.Click(kCancel);
    });
    executeGrid();
}

TEST_F(GridTest, DeadEndsAreMarkedOnTheGridAndNamedUnderIt)
{
    // given: C3 -> E3 and C3 -> G3; E3 -> C3 returns, G3 has no row: a dead
    // end; the lengths: whole -> quarter, quarter has no row
    givenNotes({{0, 4, 30}, {0, 7, 20}, {4, 0, 50}});
    scratch().rhythmTable.clear();
    scratch().rhythmTable.add({0, 2, 80});
    expectGrid([](DialogProbe& probe) {
        TTransitionGridDialog& dialog = gridDialog(probe);
        TransitionGridWidget& notes = dialog.NoteGrid();
        probe.ProcessEvents();

        // then: the grid knows them
        std::vector<int> ends;
        for (int k = 0; k < notes.rows(); ++k) {
            if (notes.deadEnds()[static_cast<std::size_t>(k)]) {
                ends.push_back(k);
            }
        }
        EXPECT_EQ(ends, std::vector<int>{7});
        EXPECT_EQ(probe.Text(TTransitionGridDialog::kDeadEnds),
                  "Dead ends (the track stops there): G3, Quarter.");

        // its row is hatched and its label marked red; other empty rows stay white
        const QImage picture = notes.grab().toImage();
        const auto reddish = [&](int row) {
            int count = 0;
            for (int c = 0; c < notes.columns(); ++c) {
                const QRect cell = notes.cellRect(row, c);
                for (int x = cell.left() + 1; x < cell.right(); ++x) {
                    const QColor p = picture.pixelColor(x, cell.center().y());
                    count += p.red() > p.green() + 40 ? 1 : 0;
                }
            }
            return count;
        };
        EXPECT_GT(reddish(7), 20);
        EXPECT_EQ(reddish(9), 0);
        const QRect label(0, notes.cellRect(7, 0).top(), notes.cellRect(7, 0).left(), notes.cellSize());
        EXPECT_EQ(picture.pixelColor(label.left() + 1, label.center().y()), QColor(200, 0, 0));
        EXPECT_NE(picture.pixelColor(label.left() + 1, notes.cellRect(9, 0).center().y()), QColor(200, 0, 0));

        // when: the person gives G3 a row, it is no dead end any more
        notes.setFocus();
        notes.setCurrent(7, 0);
        QTest::keyClicks(&notes, "25");
        EXPECT_EQ(probe.Text(TTransitionGridDialog::kDeadEnds), "Dead end (the track stops there): Quarter.");
        // and a cleared row makes its key one
        notes.setCurrent(4, 0);
        QTest::keyClick(&notes, Qt::Key_Delete);
        EXPECT_EQ(probe.Text(TTransitionGridDialog::kDeadEnds),
                  "Dead ends (the track stops there): E3, Quarter.");
        probe.Screenshot("transition-grid-dead-ends");
        probe.Click(kCancel);
    });
    executeGrid();
}

// Run by CTest also on a 1366 x 768 screen at 1x and on 1920 x 1200 at 2x
// (see CMakeLists.txt); under the plain offscreen platform its screen is 800 x 800.
TEST_F(GridTest, TheWindowOpensInsideTheScreensAvailableArea)
{
    const char* promised = std::getenv("STOCHORD_TEST_SCREEN");
    const char* suffix = std::getenv("STOCHORD_SCREENSHOT_SUFFIX");
    givenNotes({{24, 26, 90}, {24, 25, 40}, {26, 24, 60}});
    scratch().rhythmTable.add({2, 2, 80});
    expectGrid([&](DialogProbe& probe) {
        TTransitionGridDialog& dialog = gridDialog(probe);
        QWidget* window = dialog.DialogWidget();
        probe.ProcessEvents();
        const QRect area = window->screen()->availableGeometry();
        if (promised != nullptr) {
            ASSERT_EQ(std::to_string(area.width()) + "x" + std::to_string(area.height()), promised)
                << "the platform did not take the screen it was given";
        }

        // then: the window with its frame lies inside the available area
        EXPECT_TRUE(area.contains(window->frameGeometry()))
            << "frame " << window->frameGeometry().width() << "x" << window->frameGeometry().height();
        // OK, Cancel, Help and the lines under the grid are whole inside it
        for (int id :
             {kOk, kCancel, res::kIdHelp, TTransitionGridDialog::kStatus, TTransitionGridDialog::kDeadEnds}) {
            QWidget* control = probe.Control<TControl>(id)->Widget();
            EXPECT_TRUE(window->rect().contains(QRect(control->mapTo(window, QPoint(0, 0)), control->size())))
                << "control " << id;
        }
        // every cell of the note grid can be reached: shown, or within the scroll range
        QScrollArea& scroll = dialog.NoteScroll();
        TransitionGridWidget& notes = dialog.NoteGrid();
        EXPECT_GE(notes.cellSize(), kSmallestFitCell);
        EXPECT_LE(notes.cellRect(48, 48).right() - scroll.horizontalScrollBar()->maximum(),
                  scroll.viewport()->width());
        EXPECT_LE(notes.cellRect(48, 48).bottom() - scroll.verticalScrollBar()->maximum(),
                  scroll.viewport()->height());
        // and every control of the column: shown, or within its scroll range
        EXPECT_LE(dialog.SideScroll().widget()->height() - dialog.SideScroll().verticalScrollBar()->maximum(),
                  dialog.SideScroll().viewport()->height());
        probe.Screenshot(std::string("transition-grid-on-screen") + (suffix != nullptr ? suffix : ""));
        probe.Click(kCancel);
    });
    EXPECT_EQ(executeGrid(), kCancel);
}

// Run by CTest also at 1x and 2x (see CMakeLists.txt). Every text of the
// column is whole: its wrapped lines fit its label, and the label shows in
// the column's viewport; a larger window gives the note grid larger cells.
TEST_F(GridTest, TheColumnsTextsAreWholeInView_AndTheGridsCellsGrowWithTheWindow)
{
    givenNotes({{24, 26, 90}});
    expectGrid([&](DialogProbe& probe) {
        TTransitionGridDialog& dialog = gridDialog(probe);
        QWidget* window = dialog.DialogWidget();
        probe.ProcessEvents();
        const auto expectTextsWhole = [&dialog](const char* when) {
            QScrollArea& side = dialog.SideScroll();
            const QList<QLabel*> labels = side.widget()->findChildren<QLabel*>();
            ASSERT_FALSE(labels.isEmpty());
            for (QLabel* label : labels) {
                if (label->isHidden() || label->text().isEmpty()) {
                    continue;
                }
                const QRect room = label->contentsRect();
                const QRect text = label->fontMetrics().boundingRect(
                    room, static_cast<int>(label->alignment()) | Qt::TextWordWrap | Qt::TextShowMnemonic,
                    label->text());
                EXPECT_LE(text.height(), room.height()) << when << ": " << label->text().toStdString();
                EXPECT_LE(text.width(), room.width()) << when << ": " << label->text().toStdString();
                const QRect shown(label->mapTo(side.viewport(), QPoint(0, 0)), label->size());
                EXPECT_TRUE(side.viewport()->rect().contains(shown))
                    << when << ": " << label->text().toStdString() << " lies out of view";
            }
        };
        expectTextsWhole("as opened");
        const int cell = dialog.NoteGrid().cellSize();

        window->resize(window->size() + QSize(300, 300));
        probe.ProcessEvents();
        EXPECT_GT(dialog.NoteGrid().cellSize(), cell);
        expectTextsWhole("larger");
        probe.Screenshot(std::string("transition-grid-larger") +
                         (std::getenv("STOCHORD_SCREENSHOT_SUFFIX") != nullptr
                              ? std::getenv("STOCHORD_SCREENSHOT_SUFFIX")
                              : ""));
        probe.Click(kCancel);
    });
    EXPECT_EQ(executeGrid(), kCancel);
}

TEST_F(GridTest, TheKeyNamesFollowTheOctaveTheOpenerGives)
{
    for (const auto& [octave, expected] : std::vector<std::pair<int, std::string>>{
             {0, "From C1 to B4: 0"}, {4, "From C5 to B8: 0"}, {9, "From C5 to B8: 0"}}) {
        SCOPED_TRACE(octave);
        std::string described;
        expectGrid([&](DialogProbe& probe) {
            described = gridDialog(probe).NoteGrid().describe(0, 47).toStdString();
            probe.Click(kCancel);
        });
        executeGrid(static_cast<std::uint8_t>(octave));
        EXPECT_EQ(described, expected);
    }
}

TEST_F(GridTest, MousePaintsClickedAndDraggedCellsAndTheWheelAdjusts)
{
    expectGrid([](DialogProbe& probe) {
        TransitionGridWidget& grid = gridDialog(probe).NoteGrid();
        // a click paints the chosen weight
        paint(probe, grid, 42, {{3, 5}});
        EXPECT_EQ(grid.weight(3, 5), 42);
        // a drag paints every cell on its way, even when the mouse jumps
        probe.Type(kPaintWeight, "7");
        QTest::mousePress(&grid, Qt::LeftButton, Qt::NoModifier, grid.cellRect(10, 0).center());
        QMouseEvent move(QEvent::MouseMove, QPointF(grid.cellRect(10, 4).center()),
                         grid.mapToGlobal(QPointF(grid.cellRect(10, 4).center())), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&grid, &move);
        QTest::mouseRelease(&grid, Qt::LeftButton, Qt::NoModifier, grid.cellRect(10, 4).center());
        EXPECT_EQ(grid.row(10), (std::vector<std::uint8_t>{7, 7, 7, 7, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                           0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                           0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        // the right button paints 0
        clickCell(grid, 10, 2, Qt::RightButton);
        EXPECT_EQ(grid.weight(10, 2), 0);
        // the wheel turns the cell under the mouse, within 0..99
        const auto wheel = [&](int row, int column, int notches) {
            const QPointF at = grid.cellRect(row, column).center();
            QWheelEvent event(at, grid.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&grid, &event);
        };
        wheel(3, 5, 3);
        EXPECT_EQ(grid.weight(3, 5), 45);
        wheel(3, 5, -50);
        EXPECT_EQ(grid.weight(3, 5), 0);
        wheel(20, 20, 200);
        EXPECT_EQ(grid.weight(20, 20), 99);
        probe.Click(kCancel);
    });
    executeGrid();
}

TEST_F(GridTest, KeyboardMovesTheCursorAndTypesWeights)
{
    expectGrid([](DialogProbe& probe) {
        probe.ProcessEvents(); // the window becomes active
        TransitionGridWidget& grid = gridDialog(probe).NoteGrid();
        ASSERT_TRUE(grid.hasFocus()) << "the note grid has the focus when the dialog opens";
        struct Step {
            std::vector<Qt::Key> keys;
            int row, column, weight;
        };
        const std::vector<Step> steps{
            {{Qt::Key_3, Qt::Key_5}, 0, 0, 35},    // two digits make one weight
            {{Qt::Key_Right, Qt::Key_7}, 0, 1, 7}, // one digit, then the cursor moves on
            {{Qt::Key_Right, Qt::Key_Down, Qt::Key_9, Qt::Key_9}, 1, 2, 99},
            {{Qt::Key_Minus, Qt::Key_Minus}, 1, 2, 97},
            {{Qt::Key_Plus, Qt::Key_Plus, Qt::Key_Plus}, 1, 2, 99}, // never above 99
            {{Qt::Key_Delete}, 1, 2, 0},
            {{Qt::Key_PageDown, Qt::Key_End, Qt::Key_4}, 13, 48, 4}, // an octave down, to the last key
            {{Qt::Key_Left, Qt::Key_Space}, 13, 47, 50},             // Space paints the chosen weight
            {{Qt::Key_Up, Qt::Key_Up, Qt::Key_Home, Qt::Key_2, Qt::Key_Right, Qt::Key_Left, Qt::Key_1},
             11,
             0,
             1},
        };
        for (const Step& step : steps) {
            for (Qt::Key key : step.keys) {
                QTest::keyClick(&grid, key);
            }
            EXPECT_EQ(grid.currentRow(), step.row);
            EXPECT_EQ(grid.currentColumn(), step.column);
            EXPECT_EQ(grid.weight(step.row, step.column), step.weight) << step.row << "," << step.column;
        }
        EXPECT_EQ(grid.weight(0, 1), 7);
        QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(std::make_pair(grid.currentRow(), grid.currentColumn()), std::make_pair(0, 0));
        QTest::keyClick(&grid, Qt::Key_Up); // stays within the grid
        QTest::keyClick(&grid, Qt::Key_Left);
        EXPECT_EQ(std::make_pair(grid.currentRow(), grid.currentColumn()), std::make_pair(0, 0));
        // Tab leaves for the length grid, whose cursor the keys then move
        QTest::keyClick(&grid, Qt::Key_Tab);
        TransitionGridWidget& lengths = gridDialog(probe).LengthGrid();
        EXPECT_TRUE(lengths.hasFocus());
        QTest::keyClick(&lengths, Qt::Key_Down);
        QTest::keyClick(&lengths, Qt::Key_2);
        EXPECT_EQ(lengths.weight(1, 0), 2);
        // the labels' mnemonics reach both grids
        probe.PressKey(Qt::Key_N, Qt::AltModifier);
        EXPECT_TRUE(grid.hasFocus());
        probe.PressKey(Qt::Key_S, Qt::AltModifier);
        EXPECT_TRUE(lengths.hasFocus());
        probe.Click(kCancel);
    });
    executeGrid();
}

TEST_F(GridTest, RowOperationsCopyPasteAndClearTheRowAtTheCursor)
{
    givenNotes({{2, 0, 5}, {2, 9, 60}});
    expectGrid([](DialogProbe& probe) {
        TTransitionGridDialog& dialog = gridDialog(probe);
        TransitionGridWidget& grid = dialog.NoteGrid();
        clickCell(grid, 2, 30, Qt::RightButton); // the cursor to row 2; 0 there already
        probe.Click(TTransitionGridDialog::kCopyRow);
        clickCell(grid, 40, 3, Qt::RightButton);
        probe.Click(TTransitionGridDialog::kPasteRow);
        EXPECT_EQ(grid.row(40), grid.row(2));
        EXPECT_EQ(grid.weight(40, 9), 60);
        probe.Click(TTransitionGridDialog::kClearRow);
        EXPECT_EQ(grid.row(40), std::vector<std::uint8_t>(49, 0));
        EXPECT_EQ(grid.weight(2, 9), 60);

        // the length grid has a clipboard of its own
        TransitionGridWidget& lengths = dialog.LengthGrid();
        paint(probe, lengths, 12, {{1, 4}});
        probe.Click(TTransitionGridDialog::kPasteRow);
        EXPECT_EQ(probe.Text(TTransitionGridDialog::kStatus), "Copy a row of this table first.");
        probe.Click(TTransitionGridDialog::kCopyRow);
        clickCell(lengths, 5, 0, Qt::RightButton);
        probe.Click(TTransitionGridDialog::kPasteRow);
        EXPECT_EQ(lengths.row(5), (std::vector<std::uint8_t>{0, 0, 0, 0, 12, 0}));
        probe.Click(kCancel);
    });
    executeGrid();
}

TEST_F(GridTest, PresetShapesGiveTheTrackDialogsResultsFromTheSameRandomSource)
{
    // The keyboard row of the worked preset example: keys 0..12 of the white
    // keys, 30 first and 50 after; every shape pressed first after start-up.
    const std::vector<std::pair<int, std::uint8_t>> row{{0, 30}, {2, 50}, {4, 50},  {5, 50},
                                                        {7, 50}, {9, 50}, {11, 50}, {12, 50}};
    struct Case {
        int button;
        void (DistributionPreset::*shape)();
        std::vector<int> expected; // keys 0, 2, 4, 5, 7, 9, 11, 12
    };
    const std::vector<Case> cases{
        {275, &DistributionPreset::Cauchy, {51, 68, 40, 99, 42, 24, 99, 29}},
        {270, &DistributionPreset::Linear, {35, 22, 10, 21, 2, 44, 42, 98}},
        {272, &DistributionPreset::Uniform, {35, 74, 22, 68, 10, 51, 86, 21}},
        {271, &DistributionPreset::Gaussian, {99, 99, 1, 99, 73, 28, 14, 31}},
        {273, &DistributionPreset::Exponential, {2, 2, 2, 1, 2, 3, 1, 3}},
        {274, &DistributionPreset::Poisson, {35, 35, 31, 32, 28, 38, 29, 23}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        songState().random = RandomSource{};
        scratch().noteTable.clear();
        for (const auto& [key, weight] : row) {
            scratch().noteTable.add({20, static_cast<std::uint8_t>(key), weight});
        }
        std::vector<std::uint8_t> shaped;
        std::vector<std::uint8_t> untouched;
        expectGrid([&](DialogProbe& probe) {
            TransitionGridWidget& grid = gridDialog(probe).NoteGrid();
            clickCell(grid, 20, 1, Qt::RightButton);
            probe.Click(c.button);
            shaped = grid.row(20);
            untouched = grid.row(19);
            probe.Click(kCancel);
        });
        executeGrid();

        std::vector<std::uint8_t> expected(49, 0);
        for (std::size_t i = 0; i < row.size(); ++i) {
            expected[static_cast<std::size_t>(row[i].first)] = static_cast<std::uint8_t>(c.expected[i]);
        }
        EXPECT_EQ(shaped, expected);
        EXPECT_EQ(untouched, std::vector<std::uint8_t>(49, 0));
        // and the source stands where the preset itself leaves it
        std::vector<std::uint8_t> direct(49, 0);
        for (const auto& [key, weight] : row) {
            direct[static_cast<std::size_t>(key)] = weight;
        }
        RandomSource fresh;
        DistributionPreset preset(direct, fresh);
        (preset.*c.shape)();
        EXPECT_EQ(songState().random.Next(), fresh.Next());
    }
}

TEST_F(GridTest, ShiftMovesTheWholeNoteTableAndSaysWhatFellOff)
{
    givenNotes({{0, 4, 10}, {46, 47, 20}});
    expectGrid([](DialogProbe& probe) {
        TransitionGridWidget& grid = gridDialog(probe).NoteGrid();
        probe.Type(TTransitionGridDialog::kSemitones, "2");
        probe.Click(TTransitionGridDialog::kShift);
        EXPECT_EQ(grid.weight(2, 6), 10);
        EXPECT_EQ(grid.weight(0, 4), 0);
        EXPECT_EQ(probe.Text(TTransitionGridDialog::kStatus),
                  "Notes shifted up by 2 semitones. 1 weight fell off the keyboard.");
        probe.Type(TTransitionGridDialog::kSemitones, "-1");
        probe.Click(TTransitionGridDialog::kShift);
        EXPECT_EQ(grid.weight(1, 5), 10);
        EXPECT_EQ(probe.Text(TTransitionGridDialog::kStatus), "Notes shifted down by 1 semitone.");
        // nothing moves by more than the keyboard, or by nothing
        for (const char* typed : {"49", "0", ""}) {
            probe.Type(TTransitionGridDialog::kSemitones, typed);
            probe.Click(TTransitionGridDialog::kShift);
            EXPECT_EQ(probe.Text(TTransitionGridDialog::kStatus),
                      "Type the semitones to shift by: 1 to 48 up, -1 to -48 down.");
        }
        probe.Click(kOk);
    });

    EXPECT_EQ(executeGrid(), kOk);
    EXPECT_EQ(notes(), (Entries{{1, 5, 10}}));
}

TEST_F(GridTest, CancelChangesNothingAndOkWithoutChangesKeepsOddEntries)
{
    // given: entries the dialogs would never write: weight 0, out of key
    // order, past the keyboard, weight above 99
    const Entries odd{{5, 9, 0}, {5, 2, 10}, {5, 60, 4}, {12, 14, 150}, {200, 1, 1}};
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        scratch().noteTable.clear();
        for (const WeightEntry& entry : odd) {
            scratch().noteTable.add(entry);
        }
        const Entries rhythms = scratch().rhythmTable.entries();
        expectGrid([ok](DialogProbe& probe) {
            TransitionGridWidget& grid = gridDialog(probe).NoteGrid();
            if (ok) {
                probe.Click(kOk);
                return;
            }
            paint(probe, grid, 30, {{5, 3}, {0, 0}});
            paint(probe, gridDialog(probe).LengthGrid(), 30, {{1, 1}});
            probe.Type(TTransitionGridDialog::kSemitones, "3");
            probe.Click(TTransitionGridDialog::kShift);
            probe.PressKey(Qt::Key_Escape);
        });

        EXPECT_EQ(executeGrid(), ok ? kOk : kCancel);
        EXPECT_EQ(notes(), odd);
        EXPECT_EQ(scratch().rhythmTable.entries(), rhythms);
    }
}

TEST_F(GridTest, WhenTheTrackGoesStraightIntoTheSongOkWantsNotesAndLengths)
{
    givenNotes({{3, 3, 3}});
    expectGrid([](DialogProbe& probe) {
        TransitionGridWidget& notes = gridDialog(probe).NoteGrid();
        TransitionGridWidget& lengths = gridDialog(probe).LengthGrid();
        clickCell(notes, 3, 3, Qt::RightButton);
        clickCell(lengths, 2, 2, Qt::RightButton);
        probe.Click(kOk);
        EXPECT_TRUE(probe.IsOpen());
        paint(probe, lengths, 9, {{4, 4}});
        probe.Click(kOk);
        EXPECT_TRUE(probe.IsOpen());
        paint(probe, notes, 9, {{4, 4}});
        probe.Click(kOk);
    });
    driver.ExpectMessageBox(kNoRhythms + kNoNotes, MbResult::Ok);
    driver.ExpectMessageBox(kNoNotes, MbResult::Ok);

    EXPECT_EQ(executeGrid(2, true), kOk);
    EXPECT_EQ(notes(), (Entries{{4, 4, 9}}));
    EXPECT_EQ(scratch().rhythmTable.entries(), (Entries{{4, 4, 9}}));
    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].caption, "Error!");
    EXPECT_TRUE(shown[0].hasOwner);
}

TEST_F(GridTest, HelpAsksForTheGridsTopic)
{
    expectGrid([](DialogProbe& probe) {
        probe.Click(kHelp);
        probe.Click(kCancel);
    });
    driver.ExpectMessageBox("Help File Not Found", MbResult::Ok);
    executeGrid();
    const auto help = driver.Recorded(InteractionKind::Help);
    ASSERT_FALSE(help.empty());
    EXPECT_EQ(help.front().helpCommand, HelpCommand::ShowTopic);
    EXPECT_EQ(help.front().helpNumber, TTransitionGridDialog::kHelpTopic);
}

} // namespace
} // namespace stochord::test
