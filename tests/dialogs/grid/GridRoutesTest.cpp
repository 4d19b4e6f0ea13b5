/*
 * Opens the transition grid through the dialogs that offer it, the conditional track dialog and
 * the Track View, and checks which table it edits and what reaches the song. Scripts are queued on
 * the driver before the outer dialog executes; a click or key press in the outer script then opens
 * the next queued dialog, so the queue follows the order of opening. Values needed after closing
 * are captured by reference, and the tables are read from the shared song state. The first test
 * also sends the same edits through the older dialogs and compares both results entry by entry.
 */
#include "tests/dialogs/grid/GridFixture.h"

#include "dialogs/TTrackViewDialog.h"
#include "platform/TListBox.h"
#include "tests/support/core/TrackBuilder.h"

#include <gtest/gtest.h>

#include <QListWidget>

namespace stochord::test {
namespace {

using Entries = std::vector<WeightEntry>;

// The rhythm fields are numbered row by row, six to a row: id = 1000 + 6 * from + to. Length 0 to
// 3 is 1003, and 5 to 5 is 1035.
constexpr int kFirstRhythmField = 1000;

// The conditional track dialog's openers of the grid, and what the grid's
// OK leaves in the track compared with the described dialogs.
class GridRoutesTest : public GridTest {
protected:
    // Called before each of the two routes, so that the second one doesn't start from what the
    // first one stored.
    void givenStartingTables()
    {
        // rows 5 and 20 stay untouched; row 12 is out of key order, as a song file may hold it
        givenNotes({{5, 9, 3}, {12, 16, 20}, {12, 14, 30}, {20, 0, 1}});
        scratch().rhythmTable.clear();
        scratch().rhythmTable.add({2, 2, 10});
    }

    struct Tables {
        Entries notes;
        Entries rhythms;
    };
    // Returns copies, so the first route's result survives the reset of the scratch track for the
    // second.
    Tables tables() const { return {notes(), songState().ScratchTrack.rhythmTable.entries()}; }
};

TEST_F(GridRoutesTest, OkStoresTheSameEntriesInTheSameOrderAsNoteEditAndTheRhythmGrid)
{
    // The same weights both ways: row 12 loses 16 and gains 19 = 45; a new
    // row 30 leads to 28 = 11, 31 = 22 and 48 = 5; lengths 0 -> 3 = 7 and 5 -> 5 = 4.

    // given the described dialogs: two Note Edits and the Conditional Rhythm Assignments
    givenStartingTables();
    expect406([](DialogProbe& probe) {
        // The three clicks open the two Note Edits and the rhythm dialog in the order in which
        // their scripts are queued below: key 12, key 30, then the lengths.
        probe.Click(key(12));
        probe.Click(key(30));
        probe.Click(kRhythm);
        probe.Click(kOk);
    });
    driver.ExpectDialog(DLG_NOTE_EDIT, [](DialogProbe& probe) {
        probe.Type(key(16), "0");
        // A typed 0 drops the entry 12 to 16 on OK; 12 to 14 isn't touched and keeps its 30.
        probe.Type(key(19), "45");
        probe.Click(kOk);
    });
    driver.ExpectDialog(DLG_NOTE_EDIT, [](DialogProbe& probe) {
        probe.Type(key(28), "11");
        probe.Type(key(31), "22");
        probe.Type(key(48), "5");
        probe.Click(kOk);
    });
    driver.ExpectDialog(DLG_CONDITIONAL_RHYTHM, [](DialogProbe& probe) {
        probe.Type(kFirstRhythmField + 3, "7");
        probe.Type(kFirstRhythmField + 35, "4");
        probe.Click(kOk);
    });
    ASSERT_EQ(execute406(), kOk);
    const Tables described = tables();

    // given the grid, opened with Ctrl+G, painted with the mouse
    givenStartingTables();
    expect406([](DialogProbe& probe) {
        probe.ProcessEvents(); // the window becomes active
        probe.PressKey(Qt::Key_G, Qt::ControlModifier);
        probe.Click(kOk);
    });
    expectGrid([](DialogProbe& probe) {
        TransitionGridWidget& notes = gridDialog(probe).NoteGrid();
        // The right button paints 0, the counterpart of typing "0" in the Note Edit field.
        clickCell(notes, 12, 16, Qt::RightButton);
        paint(probe, notes, 45, {{12, 19}});
        paint(probe, notes, 11, {{30, 28}});
        paint(probe, notes, 22, {{30, 31}});
        paint(probe, notes, 5, {{30, 48}});
        TransitionGridWidget& lengths = gridDialog(probe).LengthGrid();
        paint(probe, lengths, 7, {{0, 3}});
        paint(probe, lengths, 4, {{5, 5}});
        probe.Click(kOk);
    });
    ASSERT_EQ(execute406(), kOk);
    const Tables gridded = tables();

    // then
    EXPECT_EQ(gridded.notes, described.notes);
    EXPECT_EQ(gridded.rhythms, described.rhythms);
    // Comparing with literal entries as well catches a mistake that both routes share. Row 12
    // comes out in key order, 14 before 19, and the new row 30 follows row 20.
    EXPECT_EQ(
        gridded.notes,
        (Entries{
            {5, 9, 3}, {12, 14, 30}, {12, 19, 45}, {20, 0, 1}, {30, 28, 11}, {30, 31, 22}, {30, 48, 5}}));
    EXPECT_EQ(gridded.rhythms, (Entries{{0, 3, 7}, {2, 2, 10}, {5, 5, 4}}));
}

TEST_F(GridRoutesTest, KeyboardContextMenuOpensTheGridAndTheBoxesThenShowTheTable)
{
    // given: rows of 12 (to 14) and 40 (to 41); the person unchecks 40 first
    givenNotes({{12, 14, 30}, {40, 41, 9}});
    std::vector<int> afterGrid;
    std::vector<int> afterCancel;
    // Starts as true, so the check at the end fails if the script never gets to set it.
    bool menuOutsideKeyboard = true;
    expect406([&](DialogProbe& probe) {
        probe.Click(key(40)); // a Note Edit, cancelled: 40 is marked for removal
        QWidget* dialog = probe.Dialog().DialogWidget();
        // A point in the middle, four pixels above the dialog's bottom edge, lies off the keys and
        // must bring up no menu.
        menuOutsideKeyboard =
            contextMenu(*dialog, QPoint(dialog->width() / 2, dialog->height() - 4)) != nullptr;
        QWidget* box = probe.Control<TControl>(key(3))->Widget();
        QMenu* menu = contextMenu(*box, box->rect().center());
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->actions().front()->isEnabled());
        screenshot(*menu, "transition-grid-menu-406");
        // The grid runs inside this click and has closed with OK when it returns, so the boxes can
        // be read right after it.
        chooseOnlyItem(*menu);
        afterGrid = checkedKeys(probe);
        dialog->activateWindow(); // the person turns back to the window
        probe.ProcessEvents();
        probe.PressKey(Qt::Key_G, Qt::ControlModifier);
        afterCancel = checkedKeys(probe);
        probe.Click(kOk);
    });
    driver.ExpectDialog(DLG_NOTE_EDIT, [](DialogProbe& probe) { probe.Click(kCancel); });
    expectGrid([](DialogProbe& probe) {
        TransitionGridWidget& notes = gridDialog(probe).NoteGrid();
        EXPECT_EQ(notes.weight(40, 41), 9) << "the grid shows the table, marked rows too";
        // This removes the only entry of row 12, and the next line adds 30 to 33. The keys still
        // in use, as row or as target, are 30, 33, 40 and 41, so boxes 12 and 14 clear.
        clickCell(notes, 12, 14, Qt::RightButton);
        paint(probe, notes, 8, {{30, 33}});
        probe.Screenshot("transition-grid-from-406");
        probe.Click(kOk);
    });
    // The second grid, opened by Ctrl+G, paints a cell and cancels; a new tick on key 0 would show
    // that the paint had leaked out.
    expectGrid([](DialogProbe& probe) {
        paint(probe, gridDialog(probe).NoteGrid(), 50, {{0, 0}});
        probe.Click(kCancel);
    });

    // when
    const int result = execute406();

    // then: the boxes are the keys the rows use; Cancel left them and the
    // table alone; row 40, shown and kept in the grid, stays
    EXPECT_FALSE(menuOutsideKeyboard);
    EXPECT_EQ(afterGrid, (std::vector<int>{30, 33, 40, 41}));
    EXPECT_EQ(afterCancel, afterGrid);
    EXPECT_EQ(result, kOk);
    EXPECT_EQ(notes(), (Entries{{30, 33, 8}, {40, 41, 9}}));
    // The four are the track dialog, the cancelled Note Edit and two grids.
    EXPECT_EQ(driver.Recorded(InteractionKind::Dialog).size(), 4u);
}

// The Track View of a conditional song with two tracks that pass every check.
class TrackViewGridTest : public GridTest {
protected:
    // The tracks hold different entries, 3 to 3 and 7 to 7, so a grid's weights tell which track
    // it was opened on. The second one has octave 0 to give its keys names of their own.
    TrackViewGridTest()
    {
        Track first = keyedTrack(1, 4);
        first.noteTable.add({3, 3, 10});
        first.rhythmTable.add({2, 2, 10});
        Track second = keyedTrack(5, 8);
        second.noteTable.add({7, 7, 10});
        second.rhythmTable.add({1, 1, 5});
        second.octave = 0;
        songState().tracks.insert(first);
        songState().tracks.insert(second);
    }

    // Asks for the context menu at the centre of a list line. The request goes to the viewport
    // because visualItemRect gives viewport coordinates. Returns nullptr when no menu pops up.
    static QMenu* lineMenu(DialogProbe& probe, int line)
    {
        auto* list =
            static_cast<QListWidget*>(probe.Control<TListBox>(TTrackViewDialog::kTrackListId)->Widget());
        const QRect at = list->visualItemRect(list->item(line));
        return contextMenu(*list->viewport(), at.center());
    }

    static int executeTrackView()
    {
        TTrackViewDialog dialog(nullptr, DLG_TRACK_VIEW);
        return dialog.Execute();
    }
};

TEST_F(TrackViewGridTest, ListContextMenuEditsTheTrackUnderTheMouseAndStoresItOnOk)
{
    int selected = -1;
    driver.ExpectDialog(DLG_TRACK_VIEW, [&](DialogProbe& probe) {
        QMenu* menu = lineMenu(probe, 1);
        ASSERT_NE(menu, nullptr);
        selected = probe.Selected(TTrackViewDialog::kTrackListId);
        chooseOnlyItem(*menu);
        menu = lineMenu(probe, 0);
        ASSERT_NE(menu, nullptr);
        chooseOnlyItem(*menu);
        probe.Click(kOk);
    });
    expectGrid([](DialogProbe& probe) {
        TransitionGridWidget& notes = gridDialog(probe).NoteGrid();
        EXPECT_EQ(notes.weight(7, 7), 10);
        // At octave 0 key 0 is C1, so key 7, seven semitones up, is G1.
        EXPECT_EQ(notes.describe(7, 7), "From G1 to G1: 10") << "named at the track's own octave";
        paint(probe, notes, 20, {{7, 8}});
        probe.Click(kOk);
    });
    expectGrid([](DialogProbe& probe) {
        paint(probe, gridDialog(probe).NoteGrid(), 20, {{3, 4}});
        probe.Click(kCancel);
    });

    executeTrackView();

    EXPECT_EQ(selected, 1);
    EXPECT_TRUE(songState().modified);
    // Still two tracks, and the second still starts at measure 5: the edited track replaces the
    // old one and keeps its other data. Track 0 was only edited in the cancelled grid.
    ASSERT_EQ(songState().tracks.count(), 2u);
    EXPECT_EQ(songState().tracks.at(1).noteTable.entries(), (Entries{{7, 7, 10}, {7, 8, 20}}));
    EXPECT_EQ(songState().tracks.at(1).startMeasure, 5);
    EXPECT_EQ(songState().tracks.at(0).noteTable.entries(), (Entries{{3, 3, 10}}));
}

TEST_F(TrackViewGridTest, TheMenuKeyOffersTheGridForTheSelectedLine)
{
    // Both flags start as the opposite of what is expected, so a script that ends early can't
    // pass.
    bool enabledWithoutSelection = true;
    bool enabledWithSelection = false;
    driver.ExpectDialog(DLG_TRACK_VIEW, [&](DialogProbe& probe) {
        auto* list =
            static_cast<QListWidget*>(probe.Control<TListBox>(TTrackViewDialog::kTrackListId)->Widget());
        const auto menuKey = [list] {
            // The keyboard's request comes to the list itself, at its current line.
            const QPoint at = list->viewport()->geometry().topLeft() + QPoint(4, 4);
            QContextMenuEvent request(QContextMenuEvent::Keyboard, at, list->mapToGlobal(at));
            QApplication::sendEvent(list, &request);
            return qobject_cast<QMenu*>(QApplication::activePopupWidget());
        };
        QMenu* menu = menuKey();
        ASSERT_NE(menu, nullptr);
        enabledWithoutSelection = menu->actions().front()->isEnabled();
        // The first menu has to be gone before the second request, or the lookup of the active
        // popup could return the old one.
        menu->close();
        probe.Select(TTrackViewDialog::kTrackListId, 1);
        menu = menuKey();
        ASSERT_NE(menu, nullptr);
        enabledWithSelection = menu->actions().front()->isEnabled();
        chooseOnlyItem(*menu);
        probe.Click(kOk);
    });
    expectGrid([](DialogProbe& probe) {
        EXPECT_EQ(gridDialog(probe).NoteGrid().weight(7, 7), 10)
            << "the selected track, not the line at the point";
        probe.Click(kCancel);
    });

    executeTrackView();

    EXPECT_FALSE(enabledWithoutSelection);
    EXPECT_TRUE(enabledWithSelection);
}

TEST_F(TrackViewGridTest, CtrlGAsTheMenuAdvertisesOpensTheGridForTheSelectedLine)
{
    std::string caption;
    driver.ExpectDialog(DLG_TRACK_VIEW, [&](DialogProbe& probe) {
        // The shortcut is sent as a key press, so the window has to be active and the list focused
        // before it.
        probe.Dialog().DialogWidget()->activateWindow();
        probe.Control<TListBox>(TTrackViewDialog::kTrackListId)->Widget()->setFocus();
        probe.ProcessEvents();
        // with no line selected it says what to do
        probe.PressKey(Qt::Key_G, Qt::ControlModifier);
        probe.Select(TTrackViewDialog::kTrackListId, 1);
        probe.PressKey(Qt::Key_G, Qt::ControlModifier);
        probe.Click(kOk);
    });
    // Answers the first Ctrl+G, pressed with no line selected; only the second press reaches the
    // grid queued below.
    driver.ExpectMessageBox("You Must Select a Track First.");
    expectGrid([&](DialogProbe& probe) {
        EXPECT_EQ(gridDialog(probe).NoteGrid().weight(7, 7), 10) << "the selected track";
        caption = probe.Dialog().GetCaption();
        paint(probe, gridDialog(probe).NoteGrid(), 20, {{7, 8}});
        probe.Click(kOk);
    });

    executeTrackView();

    EXPECT_EQ(songState().tracks.at(1).noteTable.entries(), (Entries{{7, 7, 10}, {7, 8, 20}}));
    // Searching backwards from position 0 can match only at the start, so this tests the caption's
    // prefix and leaves the track's part open.
    EXPECT_EQ(caption.rfind("Transition Grid - ", 0), 0u) << caption;
}

TEST_F(TrackViewGridTest, CancelStoresNothingAndARandomSongOffersNoGrid)
{
    driver.ExpectDialog(DLG_TRACK_VIEW, [](DialogProbe& probe) {
        QMenu* menu = lineMenu(probe, 0);
        ASSERT_NE(menu, nullptr);
        chooseOnlyItem(*menu);
        probe.Click(kOk);
    });
    expectGrid([](DialogProbe& probe) {
        paint(probe, gridDialog(probe).NoteGrid(), 20, {{3, 4}});
        probe.Click(kCancel);
    });
    executeTrackView();
    // The Track View itself closes with OK here, yet the song stays unmodified because the grid's
    // edit was cancelled.
    EXPECT_FALSE(songState().modified);
    EXPECT_EQ(songState().tracks.at(0).noteTable.entries(), (Entries{{3, 3, 10}}));

    // The same song and tracks now run in random mode, so the missing menu can only come from the
    // mode.
    songState().mode = SongMode::ModeRandom;
    bool offered = true;
    driver.ExpectDialog(DLG_TRACK_VIEW, [&](DialogProbe& probe) {
        offered = lineMenu(probe, 0) != nullptr;
        probe.Click(kOk);
    });
    executeTrackView();
    EXPECT_FALSE(offered);
}

} // namespace
} // namespace stochord::test
