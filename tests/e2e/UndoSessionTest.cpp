// Every kind of change a person makes to a song can be taken back with
// Ctrl+Z and made again with Ctrl+Shift+Z or Ctrl+Y, from the main window and
// inside the Track View: the song comes back exactly, the modified flag says
// whether it stands where it was saved, and the random source is left alone.
#include "tests/e2e/SessionFixture.h"

#include "app/FileCommandMessages.h"
#include "app/SongView.h"
#include "dialogs/TTransitionGridDialog.h"
#include "dialogs/TransitionGridWidget.h"
#include "generator/SongWriter.h"
#include "model/SongHistory.h"
#include "resources/CommandIds.h"
#include "songfile/SongFile.h"
#include "tests/support/core/FourTrackSong.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QMenu>
#include <QTest>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace stochord::test {
namespace {

using namespace ids;

// The Track View button that deletes the selected line. Each click opens "Are you sure?", so a
// message box has to be scripted first.
constexpr int kDelete = 254;
constexpr int kLinear = 270; // a preset button of the random track dialog

// Asked when a modified song is about to be replaced. The tests script it only where the flag is
// set, which makes it a second check of that flag.
const std::string kQuestion{kQuerySaveText};

// The Edit menu's two history items as a person sees them.
struct HistoryItems {
    bool undo = false;
    std::string undoText;
    bool redo = false;
    std::string redoText;

    // Compares all four members, so a test that expects an undo step also checks that the redo
    // item is right.
    friend bool operator==(const HistoryItems&, const HistoryItems&) = default;
    // GoogleTest prints values through this operator, so a failed comparison shows both menu texts
    // and not raw bytes.
    friend std::ostream& operator<<(std::ostream& out, const HistoryItems& items)
    {
        return out << "{" << items.undo << " \"" << items.undoText << "\", " << items.redo << " \""
                   << items.redoText << "\"}";
    }
};

// The items when `step` can be undone and nothing redone: "Delete Track" gives "&Undo Delete
// Track" enabled, next to a disabled "Re&do" without a step name.
HistoryItems canUndo(const std::string& step)
{
    return {true, "&Undo " + step + "\tCtrl+Z", false, "Re&do\tCtrl+Y"};
}

// The items when `step` can be redone and nothing is left to undo. It therefore fits only after
// the first step of a history has been undone, not in the middle of a longer one.
HistoryItems canRedo(const std::string& step)
{
    return {false, "&Undo\tCtrl+Z", true, "Re&do " + step + "\tCtrl+Y"};
}

// Neither item has a step to name: the state right after a song is opened, started or learned.
const HistoryItems kNothing{false, "&Undo\tCtrl+Z", false, "Re&do\tCtrl+Y"};

class UndoSessionTest : public SessionTest {
protected:
    // The program started on `mode`'s four-track song, saved as "four.skd".
    void startOnSavedSong(SongMode mode)
    {
        // The file is written before the program starts, because the program opens it by the path
        // it is given. The song thus comes in by the normal way of loading and its history begins
        // at the saved state.
        ASSERT_EQ(writeSongFile(songPath("four.skd"), fourTrackSong(mode)), SongWriteResult::Ok);
        // Tests call this in a loop, so the song of the round before is cleared first; otherwise a
        // failed load could pass on what was left over.
        song() = SongState{}; // as a program starts
        start(songPath("four.skd").string());
        ASSERT_EQ(song().tracks.count(), 4u);
        ASSERT_FALSE(song().modified);
    }

    HistoryItems items() const
    {
        // Read from the window's menu and not from the history itself, so the tests also notice a
        // menu that was not brought up to date.
        return {window().IsMenuItemEnabled(CM_UNDO), window().MenuItemText(CM_UNDO),
                window().IsMenuItemEnabled(CM_REDO), window().MenuItemText(CM_REDO)};
    }

    // Opens the Track View's context menu on line `line` and chooses "Transition Grid...".
    static void chooseTransitionGrid(DialogProbe& trackView, int line)
    {
        // Item rectangles are in the coordinates of the list's viewport, so both the position and
        // the event go to the viewport and not to the list widget.
        auto* list = static_cast<QListWidget*>(trackView.Control<TControl>(kTrackList)->Widget());
        const QPoint point = list->visualItemRect(list->item(line)).center();
        QContextMenuEvent request(QContextMenuEvent::Mouse, point, list->viewport()->mapToGlobal(point));
        QApplication::sendEvent(list->viewport(), &request);
        // Looked up straight after the event, so this menu has to open without waiting for a
        // choice, unlike one that runs its own event loop.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        // The first entry is clicked by its place, not by its text, so "Transition Grid..." has to
        // stay at the top of this menu.
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                          menu->actionGeometry(menu->actions().front()).center());
    }

    // A key stroke in the Track View, once it is the active window again.
    static void pressIn(DialogProbe& trackView, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        trackView.ProcessEvents();
        trackView.PressKey(key, modifiers);
    }

    // Edits line `line` in the settings dialog of the song's mode.
    void editLine(DialogProbe& trackView, int line, ScriptedDriver::DialogAction inside)
    {
        // Any mode but conditional takes the random dialog, so the song needs its mode before a
        // line is edited.
        const int settings =
            song().mode == SongMode::ModeConditional ? DLG_CONDITIONAL_TRACK : DLG_RANDOM_TRACK;
        trackView.Select(kTrackList, line);
        open(trackView, kEdit, settings, std::move(inside));
    }
};

// One kind of edit, made in the Track View opened over the saved song.
struct EditCase {
    const char* name;
    SongMode mode;
    std::string step; // as the Undo item names it
    // Runs with the Track View open and has to leave it open, because the test itself closes it
    // with OK. Dialogs opened on the way must be closed by the edit.
    std::function<void(DialogProbe& trackView)> edit;
    // Set for the edits that press a preset, which takes numbers from the random source. The test
    // checks both ways: the other edits must leave the source untouched.
    bool drawsFromTheRandomSource = false;
};

class UndoSessionEdits : public UndoSessionTest {
protected:
    // The edits capture `this` and the scripted driver, so they are built inside the fixture and
    // not kept as a static table. To cover a new kind of edit, add an entry with the exact step
    // name the menu should show.
    std::vector<EditCase> cases()
    {
        return {
            {"a track added in the settings dialog", SongMode::ModeRandom, "Add Track",
             [this](DialogProbe& trackView) {
                 // Dialogs are nested as a person opens them: the rhythm dialog closes before the
                 // settings dialog is accepted. All of it together has to make one step, "Add
                 // Track".
                 open(trackView, kAdd, DLG_RANDOM_TRACK, [this](DialogProbe& settings) {
                     settings.Type(kDescription, "Added");
                     settings.Type(kStart, "9");
                     settings.Type(kEnd, "12");
                     settings.Type(key(5), "40");
                     open(settings, kRhythm, DLG_RHYTHM, [](DialogProbe& rhythm) {
                         rhythm.DragThumb(rhythmBar(2), 10);
                         rhythm.Click(kOk);
                     });
                     settings.Click(kOk);
                 });
             }},
            {"settings and keyboard weights edited", SongMode::ModeRandom, "Edit Track 2",
             [this](DialogProbe& trackView) {
                 editLine(trackView, 1, [](DialogProbe& settings) {
                     EXPECT_EQ(settings.Text(kDescription), "Bass");
                     settings.Type(kDescription, "Bass line");
                     // The step is still called "Edit Track 2" after the move, so the number is
                     // the place the track had when it was opened. Undo must also bring back the
                     // old order.
                     settings.Type(kStart, "3"); // it moves in the track order
                     settings.Type(key(5), "0");
                     settings.Type(key(9), "25");
                     settings.Click(kOk);
                 });
             }},
            {"a preset pressed on the keyboard", SongMode::ModeRandom, "Edit Track 1",
             [this](DialogProbe& trackView) {
                 editLine(trackView, 0, [](DialogProbe& settings) {
                     settings.Click(kLinear);
                     settings.Click(kOk);
                 });
             },
             true},
            {"lengths set in the rhythm dialog, with a preset", SongMode::ModeRandom, "Edit Track 3",
             [this](DialogProbe& trackView) {
                 // A dragged thumb followed by a preset: both belong to the same visit to the
                 // dialog, so one undo has to take back both.
                 editLine(trackView, 2, [this](DialogProbe& settings) {
                     open(settings, kRhythm, DLG_RHYTHM, [](DialogProbe& rhythm) {
                         rhythm.DragThumb(rhythmBar(5), 15);
                         rhythm.Click(kUniform);
                         rhythm.Click(kOk);
                     });
                     settings.Click(kOk);
                 });
             },
             true},
            {"a track deleted", SongMode::ModeRandom, "Delete Track",
             [this](DialogProbe& trackView) {
                 trackView.Select(kTrackList, 1);
                 // Scripted before the click, because the click opens the box and does not return
                 // until it is answered.
                 driver.ExpectMessageBox("Are you sure?", MbResult::Yes);
                 trackView.Click(kDelete);
             }},
            {"a row written in the Note Edit dialog", SongMode::ModeConditional, "Edit Track 1",
             [this](DialogProbe& trackView) {
                 editLine(trackView, 0, [this](DialogProbe& settings) {
                     // In the conditional settings `key(1)` is a button that opens a row of its
                     // own, whereas in the random settings the same kind of control takes a weight
                     // directly.
                     open(settings, key(1), DLG_NOTE_EDIT, [](DialogProbe& noteEdit) {
                         noteEdit.Type(key(0), "15");
                         noteEdit.Type(key(2), "25");
                         noteEdit.Click(kOk);
                     });
                     settings.Click(kOk);
                 });
             }},
            {"transitions of lengths in the conditional rhythm dialog", SongMode::ModeConditional,
             "Edit Track 2",
             [this](DialogProbe& trackView) {
                 editLine(trackView, 1, [this](DialogProbe& settings) {
                     open(settings, kRhythm, DLG_CONDITIONAL_RHYTHM, [](DialogProbe& rhythm) {
                         rhythm.Type(rhythmField(0, 0), "7");
                         rhythm.Type(rhythmField(2, 1), "9");
                         rhythm.Click(kOk);
                     });
                     settings.Click(kOk);
                 });
             }},
            {"cells painted in the transition grid", SongMode::ModeConditional, "Edit Transitions of Track 1",
             [this](DialogProbe& trackView) {
                 driver.ExpectDialog(DLG_TRANSITION_GRID, [](DialogProbe& probe) {
                     // The cast to a reference throws if some other dialog opened, so the test
                     // cannot go on with the wrong one.
                     auto& grid = dynamic_cast<TTransitionGridDialog&>(probe.Dialog());
                     TransitionGridWidget& notes = grid.NoteGrid();
                     // The weight is typed before the clicks, since each click paints with the
                     // weight set at that moment.
                     probe.Type(TTransitionGridDialog::kPaintWeight, "5");
                     // Two cells are painted in one visit to the grid; they have to come back with
                     // a single undo.
                     QTest::mouseClick(&notes, Qt::LeftButton, Qt::NoModifier, notes.cellRect(1, 3).center());
                     QTest::mouseClick(&notes, Qt::LeftButton, Qt::NoModifier, notes.cellRect(0, 0).center());
                     probe.Click(kOk);
                 });
                 chooseTransitionGrid(trackView, 0);
             }},
        };
    }
};

// Each case goes through edit, undo, redo, undo and redo, comparing the whole song each time. The
// menu texts, caption and modified flag are checked along the way, so a step that restores the
// tracks but not the state around them still fails.
TEST_F(UndoSessionEdits, EachKindOfEdit_UndoGivesBackTheSavedSongExactly_RedoTheEditedOne)
{
    for (const EditCase& c : cases()) {
        SCOPED_TRACE(c.name);
        // given: the saved song, opened
        startOnSavedSong(c.mode);
        const SongSnapshot before = SongSnapshot::of(song());
        const SongMenu savedMenu = menu();
        // Held apart from the snapshot, because the two are expected to differ: after undoing a
        // preset the song equals `before`, while the random source stays where the preset left it.
        const RandomSource randomBefore = song().random;
        const std::string caption = window().GetCaption();
        EXPECT_EQ(items(), kNothing);

        // when: the edit, made in the Track View
        inTrackView(c.mode == SongMode::ModeConditional ? Qt::Key_P : Qt::Key_R,
                    [this, &c](DialogProbe& trackView) {
                        c.edit(trackView);
                        trackView.Click(kOk);
                    });
        driver.Verify();
        const SongSnapshot after = SongSnapshot::of(song());
        const RandomSource random = song().random;
        // Without this, an edit that did nothing would pass, since undoing nothing also gives back
        // the saved song.
        ASSERT_FALSE(after == before) << "the edit changed the song";
        // Compares two truth values, so a case fails both when a preset draws nothing and when an
        // ordinary edit draws something.
        EXPECT_EQ(song().random.state() != randomBefore.state(), c.drawsFromTheRandomSource);
        EXPECT_TRUE(song().modified);
        EXPECT_EQ(items(), canUndo(c.step));

        // then: Ctrl+Z gives back the song as saved, table entries in their order
        press(Qt::Key_Z);
        EXPECT_TRUE(SongSnapshot::of(song()) == before);
        EXPECT_FALSE(song().modified) << "back where it was saved";
        EXPECT_EQ(items(), canRedo(c.step));
        EXPECT_EQ(menu(), savedMenu);
        EXPECT_EQ(window().GetCaption(), caption);

        // and Ctrl+Shift+Z makes the edit again
        press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(SongSnapshot::of(song()) == after);
        EXPECT_TRUE(song().modified);
        EXPECT_EQ(items(), canUndo(c.step));

        // and so does Ctrl+Y
        press(Qt::Key_Z);
        // Undone once more so that there is something for Ctrl+Y to redo; the redo before had used
        // up the step.
        press(Qt::Key_Y);
        EXPECT_TRUE(SongSnapshot::of(song()) == after);
        EXPECT_TRUE(song().modified);

        // and nothing of it drew from the random source or moved it back
        EXPECT_EQ(song().random.state(), random.state());
        // The count is checked beside the state because a take's command line is built from the
        // number of draws.
        EXPECT_EQ(song().random.draws(), random.draws());
    }
}

// Two steps are made, a deletion and an edit, then walked back and forth with the Track View still
// open. The song and the list are both checked, so a list that is not refilled after a key shows
// up.
TEST_F(UndoSessionTest, InsideTheTrackView_TheSameKeysUndoAndRedo_AndTheListFollows)
{
    // given
    startOnSavedSong(SongMode::ModeRandom);

    inTrackView(Qt::Key_R, [this](DialogProbe& trackView) {
        const auto lines = trackLines(trackView);
        ASSERT_EQ(lines.size(), 4u);
        trackView.Select(kTrackList, 3);
        driver.ExpectMessageBox("Are you sure?", MbResult::Yes);
        trackView.Click(kDelete);
        ASSERT_EQ(trackLines(trackView).size(), 3u);
        editLine(trackView, 0, [](DialogProbe& settings) {
            settings.Type(kDescription, "Tune");
            settings.Click(kOk);
        });
        // Three lines, the first now "Tune". With `lines`, the four lines at opening, it marks the
        // two ends of the walk below.
        const auto edited = trackLines(trackView);

        // when / then: each key, and the list shows the song it brings back
        pressIn(trackView, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(song().tracks.at(0).descriptionText(), "Melody");
        EXPECT_EQ(trackLines(trackView).size(), 3u);
        pressIn(trackView, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(trackLines(trackView), lines);
        EXPECT_FALSE(song().modified);
        // Both steps are already undone here; the key must neither fail nor reach further back
        // than the opened song.
        pressIn(trackView, Qt::Key_Z, Qt::ControlModifier); // nothing more to undo
        EXPECT_EQ(trackLines(trackView), lines);
        pressIn(trackView, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(trackLines(trackView).size(), 3u);
        pressIn(trackView, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(trackLines(trackView), edited);
        EXPECT_TRUE(song().modified);

        // and a new step after an undo leaves nothing to redo
        pressIn(trackView, Qt::Key_Z, Qt::ControlModifier);
        // At this point the edit to "Tune" is undone and waiting to be redone. The deletion must
        // drop it, so Ctrl+Y afterwards leaves the two lines as they are.
        trackView.Select(kTrackList, 0);
        driver.ExpectMessageBox("Are you sure?", MbResult::Yes);
        trackView.Click(kDelete);
        EXPECT_EQ(trackLines(trackView).size(), 2u);
        pressIn(trackView, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(trackLines(trackView).size(), 2u);
        trackView.Click(kOk);
    });
    // Steps made inside the Track View belong to the same history as the main window's, so its
    // menu names the last of them after the dialog has closed.
    EXPECT_EQ(items(), canUndo("Delete Track"));
}

TEST_F(UndoSessionTest, TheModeChoiceIsAStep_UndoneFromTheMainWindowBackToTheNewSong)
{
    // given: a new song, Edit > Conditional Probabilities, one track added
    start();
    // Taken before any mode is chosen, to compare with once everything is undone.
    const SongMenu newMenu = menu();
    inTrackView(Qt::Key_P, [this](DialogProbe& trackView) {
        open(trackView, kAdd, DLG_CONDITIONAL_TRACK, [this](DialogProbe& settings) {
            settings.Type(kStart, "1");
            settings.Type(kEnd, "2");
            open(settings, key(0), DLG_NOTE_EDIT, [](DialogProbe& noteEdit) {
                noteEdit.Type(key(4), "10");
                noteEdit.Click(kOk);
            });
            open(settings, kRhythm, DLG_CONDITIONAL_RHYTHM, [](DialogProbe& rhythm) {
                rhythm.Type(rhythmField(2, 2), "5");
                rhythm.Click(kOk);
            });
            settings.Click(kOk);
        });
        // The Track View works in the mode it was opened for: its Ctrl+Z
        // stops before the mode's choice.
        pressIn(trackView, Qt::Key_Z, Qt::ControlModifier);
        // The first undo takes away the added track. The second has only the mode's choice left
        // and must do nothing, or the open dialog would be working on a song of no mode.
        EXPECT_TRUE(trackLines(trackView).empty());
        pressIn(trackView, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(song().mode, SongMode::ModeConditional);
        pressIn(trackView, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(trackLines(trackView).size(), 1u);
        trackView.Click(kOk);
    });
    // The track was redone before the dialog closed, so this holds both the mode and the track.
    const SongSnapshot added = SongSnapshot::of(song());
    EXPECT_EQ(items(), canUndo("Add Track"));

    // when / then: undo the track, then the mode
    press(Qt::Key_Z);
    EXPECT_TRUE(song().tracks.empty());
    EXPECT_EQ(song().mode, SongMode::ModeConditional);
    // Choosing the mode already differs from the new song, so the flag stays set although no track
    // is left.
    EXPECT_TRUE(song().modified);
    EXPECT_EQ(items().undoText, "&Undo Conditional Mode\tCtrl+Z");
    EXPECT_EQ(menu(), (SongMenu{false, true, true, true})) << "a song without tracks may take either mode";
    press(Qt::Key_Z);
    EXPECT_EQ(song().mode, SongMode::ModeNone);
    EXPECT_FALSE(song().modified);
    EXPECT_EQ(menu(), newMenu);
    EXPECT_EQ(items(), canRedo("Conditional Mode"));

    // and both come back
    press(Qt::Key_Y);
    // Two steps come back in the order they were made, first the mode and then the track.
    press(Qt::Key_Y);
    EXPECT_TRUE(SongSnapshot::of(song()) == added);
    // Only the third value differs from the menu without tracks above: once a track exists, the
    // song is held to its mode.
    EXPECT_EQ(menu(), (SongMenu{false, true, false, true}));

    // given: a mode chosen for a new song that gets no track is no step
    driver.ExpectMessageBox(kQuestion, MbResult::No);
    press(Qt::Key_N);
    // The Track View is opened and closed without adding a track, so the mode falls back to none
    // and neither a step nor a modified flag remains.
    inTrackView(Qt::Key_R, [](DialogProbe& trackView) { trackView.Click(kOk); });
    EXPECT_EQ(items(), kNothing);
    EXPECT_FALSE(song().modified);
    EXPECT_EQ(song().mode, SongMode::ModeNone);
}

TEST_F(UndoSessionTest, ALaneEditedInTheSongView_IsAStep)
{
    startOnSavedSong(SongMode::ModeRandom);
    const SongSnapshot before = SongSnapshot::of(song());
    driver.ExpectDialog(DLG_RANDOM_TRACK, [](DialogProbe& settings) {
        settings.Type(kDescription, "Kit");
        settings.Click(kOk);
    });
    SongView& view = *window().View();
    // The lane's rectangle is read after the scroll, in the next statement, so the double click
    // lands where the lane now is.
    view.ShowLane(3); // the lanes may be taller than the window
    QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, view.LaneRect(3).center());
    const SongSnapshot after = SongSnapshot::of(song());
    ASSERT_FALSE(after == before);
    // Lane index 3 is named as track 4, in the same words as an edit from the Track View, and a
    // new description alone is enough for a step.
    EXPECT_EQ(items(), canUndo("Edit Track 4"));

    press(Qt::Key_Z);
    EXPECT_TRUE(SongSnapshot::of(song()) == before);
    EXPECT_FALSE(song().modified);
    press(Qt::Key_Y);
    EXPECT_TRUE(SongSnapshot::of(song()) == after);
}

TEST_F(UndoSessionTest, UndoingBackToTheStateLastSaved_ClearsTheFlag_AnyOtherStateSetsIt)
{
    // given: an edit, a save, another edit
    startOnSavedSong(SongMode::ModeRandom);
    const auto deleteLine = [this](int line) {
        inTrackView(Qt::Key_R, [this, line](DialogProbe& trackView) {
            trackView.Select(kTrackList, line);
            driver.ExpectMessageBox("Are you sure?", MbResult::Yes);
            trackView.Click(kDelete);
            trackView.Click(kOk);
        });
    };
    // The track count goes from 4 to 3, is saved, then goes to 2. The first undo returns to 3, the
    // state on disk, and clears the flag; the second returns to 4, which matched the disk only
    // until the save.
    deleteLine(0);
    press(Qt::Key_S);
    ASSERT_FALSE(song().modified);
    deleteLine(0);
    ASSERT_TRUE(song().modified);

    // then
    press(Qt::Key_Z);
    EXPECT_FALSE(song().modified) << "as saved a moment ago";
    EXPECT_EQ(song().tracks.count(), 3u);
    press(Qt::Key_Z);
    EXPECT_TRUE(song().modified) << "the song as first opened is no longer what is on disk";
    EXPECT_EQ(song().tracks.count(), 4u);

    // and the question follows the flag
    driver.ExpectMessageBox(kQuestion, MbResult::Cancel);
    // Cancel has to leave both song and history alone: the next Ctrl+Y still redoes the first
    // deletion and lands on the saved state with three tracks.
    press(Qt::Key_N);
    press(Qt::Key_Y);
    EXPECT_FALSE(song().modified);
    press(Qt::Key_N); // asks nothing
    EXPECT_TRUE(song().tracks.empty());
}

TEST_F(UndoSessionTest, NewOpenAndLearn_EachStartANewHistory)
{
    const auto editSomething = [this] {
        inTrackView(Qt::Key_R, [this](DialogProbe& trackView) {
            trackView.Select(kTrackList, 0);
            driver.ExpectMessageBox("Are you sure?", MbResult::Yes);
            trackView.Click(kDelete);
            trackView.Click(kOk);
        });
        // An `ASSERT` in a lambda leaves only the lambda, so the calling test goes on after a
        // failure here.
        ASSERT_EQ(items(), canUndo("Delete Track"));
    };
    {
        std::ofstream midi(exportPath("tune.mid"), std::ios::binary);
        // The inner block closes the stream before the program reads the file; otherwise part of
        // the bytes might still be in the buffer.
        midi << firstGenerateMidi(fourTrackSong(SongMode::ModeRandom), 0);
    }
    startOnSavedSong(SongMode::ModeRandom);

    struct Command {
        const char* name;
        std::function<void()> run;
    };
    // The order matters. New leaves an empty song, so the loop opens the file again before the
    // next round; Open leaves the file loaded for Learn; and Learn comes last because the final
    // check is about a learned song.
    const Command commands[] = {
        {"New",
         [this] {
             driver.ExpectMessageBox(kQuestion, MbResult::No);
             press(Qt::Key_N);
         }},
        {"Open",
         [this] {
             driver.ExpectMessageBox(kQuestion, MbResult::No);
             // Scripted in the order they appear: first the question about the edited song, then
             // the file dialog.
             driver.ExpectFileDialog(FileDialogKind::Open, songPath("four.skd").string());
             press(Qt::Key_O);
         }},
        {"Learn",
         [this] {
             driver.ExpectMessageBox(kQuestion, MbResult::No);
             driver.ExpectFileDialog(FileDialogKind::Open, exportPath("tune.mid").string());
             window().ChooseMenuItem(CM_LEARN_MIDI);
         }},
    };
    for (const Command& command : commands) {
        SCOPED_TRACE(command.name);
        if (song().tracks.empty()) {
            // No save question is scripted, because the empty song left by New is not modified.
            driver.ExpectFileDialog(FileDialogKind::Open, songPath("four.skd").string());
            press(Qt::Key_O);
        }
        editSomething();
        press(Qt::Key_Z);
        ASSERT_EQ(items(), canRedo("Delete Track"));
        // The redo leaves the song modified, which the commands rely on: each scripts the save
        // question and expects it to be asked.
        press(Qt::Key_Y);

        command.run();
        driver.Verify();

        // Taken after the command, so that undo and redo can be shown to do nothing. A step left
        // from the old song would change the new one here.
        const SongSnapshot now = SongSnapshot::of(song());
        EXPECT_EQ(items(), kNothing);
        press(Qt::Key_Z);
        press(Qt::Key_Y);
        EXPECT_TRUE(SongSnapshot::of(song()) == now);
    }
    EXPECT_TRUE(song().modified) << "a learned song has never been saved";
}

} // namespace
} // namespace stochord::test
