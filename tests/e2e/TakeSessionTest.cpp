// Takes through whole sessions: keep a track, Generate, step back and forth
// through the history, list it, play a take again and export it, with the
// command line the take bar shows rebuilding the very take heard.
#include "tests/e2e/SessionFixture.h"
#include "tests/support/core/FourTrackSong.h"

#include "app/LaneLockButtons.h"
#include "app/SongView.h"
#include "app/TakeBar.h"
#include "app/TakeNavigator.h"
#include "midi/TrackChunks.h"
#include "platform/TListBox.h"
#include "playback/OfferMidiExport.h"
#include "resources/CommandIds.h"
#include "songfile/SongFile.h"
#include "tests/support/DialogProbe.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>
#include <fstream>
#include <sys/wait.h>

namespace stochord::test {
namespace {

namespace fs = std::filesystem;
using namespace ids;

// The chunks of a MIDI file as strings of their own. In the four-track song the track at index t
// is chunk t + 1, and chunk 0 comes before the tracks. A failed split is reported but still
// returns, so callers that index should check the size.
std::vector<std::string> chunksOf(const std::string& midi)
{
    const TrackChunks split = splitTrackChunks(midi);
    EXPECT_TRUE(split.ok) << split.error;
    return {split.chunks.begin(), split.chunks.end()};
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // a command reads it.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs a shell line in `folder`; the exit status.
int runIn(const fs::path& folder, const std::string& line)
{
    // The quotes let the folder's path hold spaces, and after a failed cd the && skips the command
    // and passes the failure on.
    const std::string command = "cd '" + folder.string() + "' && " + line;
    const int status = std::system(command.c_str());
    // system() returns a wait status, not the exit code: on Linux a command that exits with 2
    // gives 512, which WEXITSTATUS turns back into 2. A command ended by a signal gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Puts takes made in the window beside those the command line tool writes. For that the song has
// to exist both in memory and as a file, which startWithSong() sees to.
class TakeSessionTest : public SessionTest {
protected:
    SongView& view() { return *window().View(); }
    TakeBar& bar() { return *window().Bar(); }
    // Needs at least one take. Tests copy the bytes they want to compare later, since the next
    // Generate makes another take current.
    const TakeRecord& current() { return *window().Navigator().Current(); }

    // Starts with the four-track song saved as four.skd.
    void startWithSong(SongMode mode)
    {
        start();
        song() = fourTrackSong(mode);
        song().fileName = songPath("four.skd").string();
        // The command line tool reads this file, not the song in memory, so both must hold the
        // same tracks before takes can be compared.
        ASSERT_EQ(writeSongFile(song().fileName, song()), SongWriteResult::Ok);
        song().modified = false;
        // Only now does the view learn of the song that was assigned above.
        view().SongReplaced();
    }

    Qt::Key modeKey() const { return song().mode == SongMode::ModeRandom ? Qt::Key_R : Qt::Key_P; }

    // One Generate in the Track View, the export answered No; the draws made before it.
    std::uint32_t generateOnce()
    {
        // Read before the Track View opens, as Generate moves the count on; passed to --draws,
        // this value rebuilds the take.
        const std::uint32_t before = song().random.draws();
        inTrackView(modeKey(), [this](DialogProbe& trackView) {
            generate(trackView, std::nullopt);
            trackView.Click(kOk);
        });
        return before;
    }

    // What stochord-cli generate writes for the song file with `words`.
    std::string cliTake(const std::string& words)
    {
        const fs::path out = exportPath("cli.mid");
        // Without this a run that wrote nothing would leave the previous take in place, and the
        // comparison could pass on old bytes. Now it yields an empty string.
        fs::remove(out);
        EXPECT_EQ(runIn(exportPath(""), "'" STOCHORD_CLI "' generate '" + song().fileName + "' -o '" +
                                            out.string() + "' " + words),
                  0)
            << words;
        return readBytes(out);
    }

    // Opens the lane's context menu over `track` and picks the item `text`.
    void pickFromLaneMenu(std::size_t track, const QString& text)
    {
        bool picked = false;
        // The open menu holds up sendEvent below, so the pick is queued beforehand and runs from
        // the menu's own event loop.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // A failure here leaves only the timer's function; picked stays false and is reported
            // at the end.
            ASSERT_NE(menu, nullptr) << "the lane's menu is open";
            for (QAction* action : menu->actions()) {
                if (action->text() == text) {
                    EXPECT_TRUE(action->isEnabled()) << text.toStdString();
                    // Return triggers the active item, so the right one is made active first.
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    picked = true;
                    return;
                }
            }
            // No item had this text: the menu is closed so that sendEvent can return and the
            // missing pick be reported.
            menu->close();
        });
        view().ShowLane(track); // lanes may be taller than the window
        const QPoint at = view().LaneRect(track).center();
        // The event carries the point twice, in the view's own coordinates and in those of the
        // screen.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view().mapToGlobal(at));
        QApplication::sendEvent(&view(), &event);
        EXPECT_TRUE(picked) << text.toStdString();
    }
};

const SongMode kModes[] = {SongMode::ModeRandom, SongMode::ModeConditional};

// One track goes by several numbers here: the track a person calls 2 has index 1 in the navigator
// and the view, is chunk 2 of the MIDI file, and appears as "--keep 2=" on the command line.
TEST_F(TakeSessionTest,
       KeepTrack2_Generate_Track2IsTheOldChunkByteForByte_TheOthersThePlainTakeOfTheCommandLine)
{
    for (const SongMode mode : kModes) {
        SCOPED_TRACE(mode == SongMode::ModeRandom ? "random" : "conditional");
        startWithSong(mode);
        const std::uint32_t firstDraws = generateOnce();
        ASSERT_EQ(window().Navigator().History().size(), 1u);
        // A copy, because current() will mean the second take after the next Generate.
        const std::string first = current().midi;
        EXPECT_EQ(first, cliTake("--draws " + std::to_string(firstDraws)))
            << "the take is the file generate writes";
        EXPECT_EQ(bar().Position(), "Take 1 of 1");
        EXPECT_EQ(bar().CommandLine().toStdString(), "stochord-cli generate " + song().fileName +
                                                         " -o take-1.mid --draws " +
                                                         std::to_string(firstDraws));

        // The lock in lane 2's label keeps it; the view marks the lane.
        view().ShowLane(1);
        QApplication::processEvents(); // the locks follow the lanes as the view draws
        QToolButton* lock = window().Locks()->Button(1);
        ASSERT_NE(lock, nullptr);
        EXPECT_TRUE(lock->isVisible());
        EXPECT_FALSE(lock->isChecked());
        QTest::mouseClick(lock, Qt::LeftButton);
        EXPECT_TRUE(window().Navigator().IsKept(1));
        EXPECT_TRUE(lock->isChecked());
        EXPECT_EQ(lock->text(), "Kept");
        if (mode == SongMode::ModeRandom)
            screenshot(*window().Widget(), "take-track-2-kept");

        const std::uint32_t secondDraws = generateOnce();
        const std::string second = current().midi;
        const std::vector<std::string> now = chunksOf(second);
        // The same draw count with nothing kept: the yardstick for the tracks that were not kept.
        const std::vector<std::string> plain = chunksOf(cliTake("--draws " + std::to_string(secondDraws)));
        // Four tracks and the chunk before them; the comparisons below index up to 4.
        ASSERT_EQ(now.size(), 5u);
        ASSERT_EQ(plain.size(), 5u);
        EXPECT_EQ(now[2], chunksOf(first)[2]) << "the kept track, byte for byte";
        // Keeping track 2 must not shift the draws of the others, so chunks 1, 3 and 4 equal those
        // of a take in which track 2 was drawn as well.
        for (const std::size_t chunk : {0u, 1u, 3u, 4u})
            EXPECT_EQ(now[chunk], plain[chunk]) << "chunk " << chunk << " as if nothing were kept";
        // Guards against a Generate that just repeats the old take, which would make the kept
        // chunk match for the wrong reason.
        EXPECT_NE(now[1], chunksOf(first)[1]) << "the others were drawn anew";
        // Track index 1, kept from take 1; the command line below says the same as --keep
        // 2=take-1.mid.
        EXPECT_EQ(current().kept, (std::vector<TakeRecord::Kept>{{1, 1}}));
        EXPECT_TRUE(lock->isChecked()) << "a track stays kept until released";

        // The bar's line, run where take-1.mid is, writes this very take.
        const std::string line = bar().CommandLine().toStdString();
        EXPECT_EQ(line, "stochord-cli generate " + song().fileName + " -o take-2.mid --draws " +
                            std::to_string(secondDraws) + " --keep 2=take-1.mid");
        // The line names take-1.mid without a folder, so the first take is put where the command
        // will run.
        writeFile(exportPath("take-1.mid"), first);
        // Cuts the leading "stochord-cli", 12 characters, from the line and puts the path of the
        // built tool in its place; the arguments stay exactly as the bar shows them.
        ASSERT_EQ(
            runIn(exportPath(""), "'" STOCHORD_CLI "'" + line.substr(std::string("stochord-cli").size())), 0);
        EXPECT_EQ(readBytes(exportPath("take-2.mid")), second);
        // Both files go, so the other mode's turn cannot read takes left by this one.
        fs::remove(exportPath("take-1.mid"));
        fs::remove(exportPath("take-2.mid"));

        // "Generate This Track Only" on lane 1 keeps every other track, and plays the take in the
        // window, with no dialog and no question.
        pickFromLaneMenu(0, QStringLiteral("Generate This Track Only"));
        ASSERT_EQ(current().number, 3u);
        EXPECT_TRUE(sequencer->isPlaying());
        EXPECT_TRUE(sequencer->finishPiece());
        // The window learns of the end of the piece through the event loop, so IsPlaying() is
        // asked only after this.
        QApplication::processEvents();
        EXPECT_FALSE(window().IsPlaying());
        const std::vector<std::string> third = chunksOf(current().midi);
        // Compared with the second take, the one on show when the menu item was picked: only chunk
        // 1 may differ.
        EXPECT_NE(third[1], now[1]);
        for (const std::size_t chunk : {2u, 3u, 4u})
            EXPECT_EQ(third[chunk], now[chunk]) << chunk;
        // Track index 1 was kept before; the command added 2 and 3, and they stay kept after the
        // take.
        EXPECT_EQ(window().Navigator().KeptTrackIndices(), (std::vector<std::size_t>{1, 2, 3}));

        // The lane menu releases one; the Take menu all.
        pickFromLaneMenu(2, QStringLiteral("Keep This Track"));
        // The item works as a switch: index 2 was kept, so picking it releases that track and
        // leaves the other two.
        EXPECT_EQ(window().Navigator().KeptTrackIndices(), (std::vector<std::size_t>{1, 3}));
        ASSERT_TRUE(window().ChooseMenuItem(CM_TAKE_RELEASE_ALL));
        EXPECT_TRUE(window().Navigator().KeptTrackIndices().empty());
        // With nothing kept there is nothing to release, so the item is off again.
        EXPECT_FALSE(window().IsMenuItemEnabled(CM_TAKE_RELEASE_ALL));
        press(Qt::Key_N);
    }
}

// Makes three takes, walks through them by key, button and list, plays and exports one, then
// changes the song under it. The song's tracks and its draw count are compared with a copy made
// before the walk.
TEST_F(TakeSessionTest, PreviousAndNext_ShowEarlierTakes_AndNeverTouchTheSongOrItsRandomSource)
{
    startWithSong(SongMode::ModeRandom);
    EXPECT_FALSE(window().IsMenuItemEnabled(CM_TAKE_PREVIOUS));
    EXPECT_FALSE(window().IsMenuItemEnabled(CM_TAKE_HISTORY));
    EXPECT_EQ(bar().Position(), "No take yet");
    // Take n is at index n - 1 in both lists.
    std::vector<std::uint32_t> draws;
    std::vector<std::string> takes;
    for (int i = 0; i < 3; ++i) {
        draws.push_back(generateOnce());
        takes.push_back(current().midi);
    }
    // Copied after the last Generate, so a later difference can only come from stepping or
    // playing.
    const SongState before = song();
    EXPECT_FALSE(window().IsMenuItemEnabled(CM_TAKE_NEXT));

    // The walk starts at take 3. The second press at either end stays where it is: 2, 1, 1, then
    // 2, 3, 3, and back to 2.
    const struct {
        Qt::Key key;
        unsigned shown;
    } steps[] = {{Qt::Key_Left, 2},  {Qt::Key_Left, 1},  {Qt::Key_Left, 1}, {Qt::Key_Right, 2},
                 {Qt::Key_Right, 3}, {Qt::Key_Right, 3}, {Qt::Key_Left, 2}};
    for (const auto& step : steps) {
        press(step.key, Qt::AltModifier);
        SCOPED_TRACE(step.shown);
        EXPECT_EQ(current().number, step.shown);
        EXPECT_EQ(current().midi, takes[step.shown - 1]);
        // The view keeps a take of its own, so it is checked apart from the navigator's; null is
        // ruled out before it is read.
        ASSERT_NE(view().CurrentTake(), nullptr);
        EXPECT_EQ(view().CurrentTake()->number, step.shown);
        EXPECT_EQ(view().CurrentTake()->draws, draws[step.shown - 1]);
        EXPECT_TRUE(view().HeaderText().contains(QStringLiteral("Take %1 of 3").arg(step.shown)));
        EXPECT_EQ(bar().Position(), QStringLiteral("Take %1 of 3").arg(step.shown));
        // At take 1 only Next is on, at take 3 only Previous, and at take 2 both.
        EXPECT_EQ(window().IsMenuItemEnabled(CM_TAKE_PREVIOUS), step.shown > 1);
        EXPECT_EQ(window().IsMenuItemEnabled(CM_TAKE_NEXT), step.shown < 3);
        EXPECT_TRUE(bar().CommandLine().contains(QStringLiteral("--draws %1").arg(draws[step.shown - 1])));
    }
    // The bar's buttons step too.
    QTest::mouseClick(bar().PreviousButton(), Qt::LeftButton);
    // The walk ended on take 2, so Previous gives 1 and Next returns to 2.
    EXPECT_EQ(current().number, 1u);
    QTest::mouseClick(bar().NextButton(), Qt::LeftButton);
    EXPECT_EQ(current().number, 2u);
    EXPECT_EQ(song().tracks, before.tracks);
    EXPECT_EQ(song().random.draws(), before.random.draws());
    EXPECT_FALSE(song().modified);

    // The history as a list: each take with its time, notes and kept tracks; Show goes there.
    driver.ExpectDialog(DLG_TAKE_HISTORY, [&](DialogProbe& list) {
        const auto* box = list.Control<TListBox>(kTakeHistoryList);
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->GetCount(), 3);
        // Rows count from 0, so row 1 is take 2, where the Next button left off.
        EXPECT_EQ(list.Selected(kTakeHistoryList), 1) << "the take shown is selected";
        for (int i = 0; i < 3; ++i) {
            const std::string line = box->GetString(i);
            // The blank after the number belongs to the check: without it "Take 1" would also
            // match a line for take 10.
            EXPECT_EQ(line.rfind("Take " + std::to_string(i + 1) + " ", 0), 0u) << line;
            EXPECT_NE(line.find(std::to_string(window().Navigator().History().at(i).notes) + " notes"),
                      std::string::npos)
                << line;
            EXPECT_NE(line.find("no track kept"), std::string::npos) << line;
        }
        list.Screenshot("take-history");
        // Row 0 is take 1, and OK makes it the current take.
        list.Select(kTakeHistoryList, 0);
        list.Click(kOk);
    });
    ASSERT_TRUE(window().ChooseMenuItem(CM_TAKE_HISTORY));
    EXPECT_EQ(current().number, 1u);

    // Play Take Again plays the very bytes of the take shown, in the window, and draws nothing.
    ASSERT_TRUE(window().ChooseMenuItem(CM_TAKE_PLAY));
    {
        // Looked at while the piece is still playing, since its temporary file is gone once the
        // end has been handled.
        const auto files = temporaryFiles();
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(readBytes(files.front()), takes[0]);
    }
    EXPECT_TRUE(sequencer->finishPiece());
    QApplication::processEvents();
    EXPECT_TRUE(temporaryFiles().empty());
    EXPECT_EQ(song().random.draws(), before.random.draws());
    EXPECT_EQ(window().Navigator().History().size(), 3u) << "playing again makes no take";

    // Export Take as MIDI writes the take shown.
    driver.ExpectFileDialog(FileDialogKind::SaveAs, exportPath("first").string());
    ASSERT_TRUE(window().ChooseMenuItem(CM_TAKE_EXPORT));
    // The name was typed without an ending; the file is expected with ".mid" added.
    EXPECT_EQ(readBytes(exportPath("first.mid")), takes[0]);

    // A weight change keeps the take in sight; a changed measure drops it from the view, not from the
    // history.
    Track melody = song().tracks.at(0);
    melody.noteTable.removeAt(0);
    // Tracks are changed by taking one out and inserting the edited copy. insert() is given no
    // position, and the melody is expected back in row 0, where the second change removes it
    // again.
    song().tracks.removeAt(0);
    song().tracks.insert(melody);
    view().SongChanged();
    EXPECT_NE(view().CurrentTake(), nullptr);
    press(Qt::Key_Right, Qt::AltModifier);
    // This press went from take 1 to take 2, so a take newly brought up is checked as well as the
    // one already on show.
    EXPECT_NE(view().CurrentTake(), nullptr) << "a take of the same settings shows against the new weights";
    melody.endMeasure = 7;
    song().tracks.removeAt(0);
    song().tracks.insert(melody);
    view().SongChanged();
    // Unlike the weights, the end measure is among the settings a take must share with the song to
    // be shown.
    EXPECT_EQ(view().CurrentTake(), nullptr);
    press(Qt::Key_Left, Qt::AltModifier);
    // The step from take 2 back to 1 still works, as the history does not depend on what the view
    // can show.
    EXPECT_EQ(current().number, 1u);
    EXPECT_EQ(view().CurrentTake(), nullptr) << "not shown against other settings";
    EXPECT_TRUE(bar().CommandLine().contains("--draws")) << "but still named";
    song().modified = false;
}

// Changes one setting of a kept track at a time and generates again. The expected line drives all
// the checks: when it is empty the track must still be kept with its old bytes, otherwise it must
// be released and drawn anew.
TEST_F(TakeSessionTest, AKeptTrackWhoseSettingsChange_IsReleasedWithOneLine_WeightsDoNotRelease)
{
    const struct {
        const char* name;
        void (*change)(Track&);
        const char* line; // empty: still kept
    } cases[] = {
        {"weights", [](Track& t) { t.noteTable.removeAt(0); }, ""},
        {"description", [](Track& t) { t.setDescription("Low"); }, ""},
        {"tempo", [](Track& t) { t.tempo = 96; }, "Track 2 is no longer kept: its tempo changed."},
        {"patch", [](Track& t) { t.patch = 40; }, "Track 2 is no longer kept: its patch changed."},
        {"octave", [](Track& t) { t.octave = 3; }, "Track 2 is no longer kept: its octave changed."},
        {"metre", [](Track& t) { t.timeSigNumerator = 3; }, "Track 2 is no longer kept: its metre changed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startWithSong(SongMode::ModeRandom);
        generateOnce();
        // Chunk 2 belongs to track index 1, the one kept on the next line.
        const std::string kept = chunksOf(current().midi)[2];
        window().KeepTrack(1, true);
        // A copy is edited and put back, so the track list itself decides where the changed track
        // goes.
        Track bass = song().tracks.at(1);
        c.change(bass);
        song().tracks.removeAt(1);
        song().tracks.insert(bass);
        // The checks below speak of index 1, so the changed track must have landed there again.
        ASSERT_EQ(song().tracks.at(1).descriptionText(), bass.descriptionText());
        view().SongChanged();
        generateOnce();
        // Read after the Generate; for the two cases that keep the track the bar must show no
        // message at all.
        EXPECT_EQ(bar().Message().toStdString(), c.line);
        EXPECT_EQ(window().Navigator().IsKept(1), *c.line == '\0');
        EXPECT_EQ(window().Locks()->Button(1)->isChecked(), *c.line == '\0');
        // Holds for the description too: the kept chunk stays byte for byte the old one although
        // the track has a new text. A released track must come out different.
        EXPECT_EQ(chunksOf(current().midi)[2] == kept, *c.line == '\0');
        song().modified = false;
        press(Qt::Key_N);
    }

    // Through the settings dialog: another end measure releases it.
    startWithSong(SongMode::ModeRandom);
    generateOnce();
    window().KeepTrack(1, true);
    driver.ExpectDialog(DLG_RANDOM_TRACK, [](DialogProbe& settings) {
        settings.Type(kEnd, "9");
        settings.Click(kOk);
    });
    view().ShowLane(1);
    QTest::mouseDClick(&view(), Qt::LeftButton, Qt::NoModifier, view().LaneRect(1).center());
    // Only the end was typed, so the start is as before and the bass should still be at index 1,
    // which the message then calls track 2.
    ASSERT_EQ(song().tracks.at(1).endMeasure, 9) << "the longer bass keeps its place";
    generateOnce();
    EXPECT_EQ(bar().Message().toStdString(), "Track 2 is no longer kept: its measures changed.");
    song().modified = false;
}

} // namespace
} // namespace stochord::test
