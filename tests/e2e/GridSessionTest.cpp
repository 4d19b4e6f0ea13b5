// A person writes a conditional song's tables in the Transition Grid of the
// real main window, edits them again from the Track View's list, and
// generates it: the MIDI file follows the transitions painted.
#include "tests/e2e/SessionFixture.h"

#include "dialogs/TTransitionGridDialog.h"
#include "dialogs/TransitionGridWidget.h"
#include "model/WeightEntry.h"
#include "resources/CommandIds.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QMenu>
#include <QTest>

#include <set>
#include <utility>
#include <vector>

namespace stochord::test {
namespace {

using namespace ids;

class GridSessionTest : public SessionTest {
protected:
    static TTransitionGridDialog& grid(DialogProbe& probe)
    {
        return dynamic_cast<TTransitionGridDialog&>(probe.Dialog());
    }

    // Paints `weight` into each cell with the mouse.
    static void paint(DialogProbe& probe, TransitionGridWidget& table, const char* weight,
                      std::initializer_list<std::pair<int, int>> cells)
    {
        probe.Type(TTransitionGridDialog::kPaintWeight, weight);
        for (const auto& [row, column] : cells) {
            QTest::mouseClick(&table, Qt::LeftButton, Qt::NoModifier, table.cellRect(row, column).center());
        }
    }
};

// MIDI keys of C, E and G at the default octave (NoteIndex k sounds as k + 36).
constexpr int kC = 36;
constexpr int kE = 40;
constexpr int kG = 43;

TEST_F(GridSessionTest, TablesPaintedInTheGrid_MakeAChainThatTheMidiFileFollows)
{
    // given
    start();

    // when: a new track whose tables are painted in the grid (Ctrl+G in the
    // track settings), then edited again from the Track View's context menu
    inTrackView(Qt::Key_P, [this](DialogProbe& trackView) {
        open(trackView, kAdd, DLG_CONDITIONAL_TRACK, [this](DialogProbe& settings) {
            settings.Type(kDescription, "Painted");
            settings.Type(kStart, "1");
            settings.Type(kEnd, "2");
            driver.ExpectDialog(DLG_TRANSITION_GRID, [](DialogProbe& probe) {
                TransitionGridWidget& notes = grid(probe).NoteGrid();
                paint(probe, notes, "10", {{0, 4}, {4, 7}, {7, 0}});
                paint(probe, grid(probe).LengthGrid(), "5", {{2, 2}, {2, 3}, {3, 2}});
                probe.Click(kOk);
            });
            settings.ProcessEvents(); // the window is active
            settings.PressKey(Qt::Key_G, Qt::ControlModifier);
            EXPECT_EQ(settings.Check(key(0)), 1);
            EXPECT_EQ(settings.Check(key(7)), 1);
            settings.Click(kOk);
        });
        ASSERT_EQ(trackLines(trackView).size(), 1u);

        driver.ExpectDialog(DLG_TRANSITION_GRID, [](DialogProbe& probe) {
            TransitionGridWidget& notes = grid(probe).NoteGrid();
            EXPECT_EQ(notes.weight(4, 7), 10);
            paint(probe, notes, "5", {{0, 7}});
            probe.Click(kOk);
        });
        auto* list = static_cast<QListWidget*>(trackView.Control<TControl>(kTrackList)->Widget());
        const QPoint line = list->visualItemRect(list->item(0)).center();
        QContextMenuEvent request(QContextMenuEvent::Mouse, line, list->viewport()->mapToGlobal(line));
        QApplication::sendEvent(list->viewport(), &request);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                          menu->actionGeometry(menu->actions().front()).center());

        generate(trackView, "painted");
        trackView.Click(kOk);
    });

    // then: the tables hold what was painted, in table order
    ASSERT_EQ(song().tracks.count(), 1u);
    const Track& painted = song().tracks.at(0);
    EXPECT_EQ(painted.noteTable.entries(),
              (std::vector<WeightEntry>{{0, 4, 10}, {0, 7, 5}, {4, 7, 10}, {7, 0, 10}}));
    EXPECT_EQ(painted.rhythmTable.entries(), (std::vector<WeightEntry>{{2, 2, 5}, {2, 3, 5}, {3, 2, 5}}));
    EXPECT_TRUE(song().modified);

    // and, read back by mido, every step of the melody and of the lengths is a transition painted
    const MidiFileSeen seen = readWithMido(exportPath("painted.mid"));
    ASSERT_EQ(seen.error, "");
    ASSERT_EQ(seen.tracks.size(), 2u);
    const std::vector<MidiNote>& notes = seen.tracks[1].notes;
    ASSERT_GE(notes.size(), 6u);
    const std::set<std::pair<int, int>> keySteps = {{kC, kE}, {kC, kG}, {kE, kG}, {kG, kC}};
    const std::set<std::pair<int, int>> lengthSteps = {{120, 120}, {120, 60}, {60, 120}};
    for (std::size_t i = 1; i < notes.size(); ++i) {
        EXPECT_TRUE(keySteps.count({notes[i - 1].key, notes[i].key}))
            << notes[i - 1].key << " -> " << notes[i].key;
        EXPECT_TRUE(lengthSteps.count({notes[i - 1].length, notes[i].length}))
            << notes[i - 1].length << " -> " << notes[i].length;
    }
}

} // namespace
} // namespace stochord::test
