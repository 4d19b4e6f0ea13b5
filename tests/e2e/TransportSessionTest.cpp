// The main window's transport through whole sessions: F5 draws the take the
// Track View's Generate would and plays it at once, with no dialog; Space
// stops and goes on from the playhead; the lanes' Mute, the ruler and the
// take steps act on the take playing; the status line says what happens.
#include "tests/e2e/SessionFixture.h"
#include "tests/support/core/FourTrackSong.h"

#include "app/SongView.h"
#include "app/TakeBar.h"
#include "app/TakeNavigator.h"
#include "midi/TrackChunks.h"
#include "playback/HandleGenerate.h"
#include "resources/CommandIds.h"
#include "songfile/SongFile.h"
#include "tests/support/DialogProbe.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QToolBar>

#include <algorithm>
#include <cstdlib>
#include <sys/wait.h>

namespace stochord::test {
namespace {

namespace fs = std::filesystem;

class TransportSessionTest : public SessionTest {
protected:
    SongView& view() { return *window().View(); }
    const TakeRecord& current() { return *window().Navigator().Current(); }

    // Space is the window's own shortcut: it acts while the window is the active one.
    void startActive()
    {
        start();
        QApplication::setActiveWindow(window().Widget());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window().Widget()));
    }

    void startWithSong(SongMode mode = SongMode::ModeRandom)
    {
        startActive();
        SongState four = fourTrackSong(mode);
        ASSERT_EQ(writeSongFile(songPath("four.skd").string(), four), SongWriteResult::Ok);
        // Opened as File Open opens it: its history starts there.
        window().OpenSongFile(songPath("four.skd").string());
        ASSERT_EQ(song().tracks.count(), 4u);
    }

    // What stochord-cli generate writes for the song file with `words`.
    std::string cliTake(const std::string& words)
    {
        const fs::path out = exportPath("cli.mid");
        fs::remove(out);
        const std::string line =
            "'" STOCHORD_CLI "' generate '" + song().fileName + "' -o '" + out.string() + "' " + words;
        const int status = std::system(line.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << line;
        return readBytes(out);
    }

    // The calls the fake sequencer got since the last look.
    std::vector<std::string> newCalls()
    {
        const std::vector<std::string> all = sequencer->calls();
        std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(seen_), all.end());
        seen_ = all.size();
        return fresh;
    }

    QAction* toolAction(const QString& text)
    {
        for (QAction* action : window().ToolBar()->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }

    // Lets the transport's timer carry the sequencer's position to the view.
    bool waitForPlayhead(std::uint32_t tick)
    {
        for (int i = 0; i < 400 && view().Playhead() != tick; ++i)
            QTest::qWait(10);
        return view().Playhead() == tick;
    }

private:
    std::size_t seen_ = 0;
};

using Calls = std::vector<std::string>;

TEST_F(TransportSessionTest, F5_DrawsTheTrackViewsTake_PlaysItInTheWindow_SpaceStopsAndGoesOnFromThePlayhead)
{
    startWithSong();
    EXPECT_TRUE(window().IsMenuItemEnabled(CM_TAKE_GENERATE));
    EXPECT_FALSE(window().IsMenuItemEnabled(CM_TAKE_PLAY_STOP)) << "nothing to play before a take";
    ASSERT_NE(toolAction("Generate"), nullptr);
    ASSERT_NE(toolAction("Play"), nullptr);
    EXPECT_FALSE(toolAction("Play")->isEnabled());

    // No dialog and no question: the scripted driver fails on any.
    const std::uint32_t draws = song().random.draws();
    press(Qt::Key_F5, Qt::NoModifier);
    ASSERT_EQ(window().Navigator().History().size(), 1u);
    EXPECT_EQ(current().midi, cliTake("--take 1"));
    EXPECT_EQ(current().midi, cliTake("--draws " + std::to_string(draws)));
    ASSERT_NE(view().CurrentTake(), nullptr);
    EXPECT_EQ(newCalls(), (Calls{"open " + temporaryFiles().at(0).string(), "play"}));
    EXPECT_EQ(readBytes(temporaryFiles().at(0)), current().midi) << "it plays the take shown";
    EXPECT_TRUE(window().IsPlaying());
    EXPECT_EQ(window().StatusText(), "Playing take 1.");
    ASSERT_NE(toolAction("Stop"), nullptr) << "Play became Stop";
    EXPECT_FALSE(song().modified);

    sequencer->setCurrentTick(960);
    EXPECT_TRUE(waitForPlayhead(960)) << "the playhead runs in the song view";

    // Space stops; the playhead stays where it stopped, and Space plays on from there.
    press(Qt::Key_Space, Qt::NoModifier);
    EXPECT_FALSE(window().IsPlaying());
    EXPECT_EQ(newCalls(), (Calls{"stop", "close"}));
    EXPECT_TRUE(temporaryFiles().empty());
    EXPECT_EQ(view().Playhead(), 960u);
    EXPECT_EQ(window().StatusText(), "Stopped.");
    press(Qt::Key_Space, Qt::NoModifier);
    EXPECT_TRUE(window().IsPlaying());
    const Calls again = newCalls();
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again[1], "play");
    EXPECT_EQ(again[2], "seek 960");
    EXPECT_EQ(window().Navigator().History().size(), 1u) << "Space draws nothing";

    // F5 while playing stops, then draws and plays the next take: the command line's take 2.
    press(Qt::Key_F5, Qt::NoModifier);
    const Calls next = newCalls();
    ASSERT_EQ(next.size(), 4u);
    EXPECT_EQ(next[0], "stop");
    EXPECT_EQ(next[1], "close");
    EXPECT_EQ(next[3], "play");
    EXPECT_EQ(current().number, 2u);
    EXPECT_EQ(current().midi, cliTake("--take 2"));
    EXPECT_EQ(window().StatusText(), "Playing take 2.");

    // The end of the piece: the playhead goes, and the next Play starts from the top.
    EXPECT_TRUE(sequencer->finishPiece());
    QApplication::processEvents();
    EXPECT_FALSE(window().IsPlaying());
    EXPECT_EQ(view().Playhead(), std::nullopt);
    EXPECT_EQ(window().StatusText(), "Take 2 played to its end.");
    EXPECT_EQ(newCalls(), (Calls{"stop", "close"}));
    ASSERT_NE(toolAction("Play"), nullptr);
    toolAction("Play")->trigger();
    const Calls fromTop = newCalls();
    EXPECT_EQ(std::count_if(fromTop.begin(), fromTop.end(),
                            [](const std::string& c) { return c.rfind("seek", 0) == 0; }),
              0);
    press(Qt::Key_Space, Qt::NoModifier);
    screenshot(*window().Widget(), "transport-stopped");
}

TEST_F(TransportSessionTest, WhilePlaying_MuteRulerAndTakeStepsActOnThePieceAtOnce)
{
    startWithSong();
    press(Qt::Key_F5, Qt::NoModifier);
    press(Qt::Key_F5, Qt::NoModifier);
    ASSERT_TRUE(window().IsPlaying());
    newCalls();

    // M on the selected lane silences its channel in the piece playing.
    view().setFocus();
    view().SelectTrack(0);
    const int channel = song().tracks.at(0).channel;
    QTest::keyClick(&view(), Qt::Key_M);
    EXPECT_TRUE(view().ButtonOn(0, LaneButton::Mute));
    EXPECT_EQ(newCalls(), (Calls{"mute " + std::to_string(channel)}));
    QTest::keyClick(&view(), Qt::Key_M);
    EXPECT_EQ(newCalls(), (Calls{"mute"}));

    // A ruler click moves the piece.
    const QRect ruler = view().RulerRect();
    const QPoint at(ruler.left() + ruler.width() / 2, ruler.center().y());
    const auto tick = static_cast<std::uint32_t>(view().TickOfX(at.x()));
    QTest::mouseClick(&view(), Qt::LeftButton, Qt::NoModifier, at);
    const Calls seek = newCalls();
    ASSERT_FALSE(seek.empty());
    EXPECT_EQ(seek[0], "seek " + std::to_string(tick));

    // Previous Take plays the other take on from where this one was.
    sequencer->setCurrentTick(480);
    QTest::qWait(100); // a few of the transport's position reports
    press(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(current().number, 1u);
    EXPECT_TRUE(window().IsPlaying());
    const Calls stepped = newCalls();
    ASSERT_GE(stepped.size(), 4u);
    EXPECT_EQ(stepped.back(), "seek 480");
    EXPECT_EQ(readBytes(temporaryFiles().at(0)), current().midi);

    // Stopped, a ruler click sets where Play starts.
    press(Qt::Key_Space, Qt::NoModifier);
    const auto parked = static_cast<std::uint32_t>(view().TickOfX(at.x()));
    QTest::mouseClick(&view(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(window().StartTick(), parked);
    EXPECT_EQ(view().Playhead(), parked);
    EXPECT_FALSE(window().IsPlaying());
}

TEST_F(TransportSessionTest, WithoutSoundOrTracks_TheStatusLineSaysWhy_AndNoDialogComes)
{
    startActive();
    press(Qt::Key_F5, Qt::NoModifier);
    EXPECT_EQ(window().StatusText(), kNoTracksToPlay);
    EXPECT_EQ(window().Navigator().History().size(), 0u);

    song() = fourTrackSong(SongMode::ModeRandom);
    song().modified = false;
    view().SongReplaced();
    sequencer->failOpen("No sound device could be opened.");
    press(Qt::Key_F5, Qt::NoModifier);
    EXPECT_EQ(window().Navigator().History().size(), 1u) << "the take is drawn and shown all the same";
    EXPECT_NE(view().CurrentTake(), nullptr);
    EXPECT_FALSE(window().IsPlaying());
    EXPECT_EQ(window().StatusText(), "No sound device could be opened.");
    EXPECT_TRUE(temporaryFiles().empty());

    // A remembered MIDI port that is gone is said in the window, once.
    const QString gone = "The MIDI port alsa:Synth is not there; playing through the built-in synthesizer.";
    soundNotice = gone.toStdString();
    sequencer->failOpen({});
    press(Qt::Key_Space, Qt::NoModifier);
    EXPECT_EQ(window().StatusText(), gone + " Playing take 1.");
    EXPECT_TRUE(soundNotice.empty());
    press(Qt::Key_Space, Qt::NoModifier);
    press(Qt::Key_Space, Qt::NoModifier);
    EXPECT_EQ(window().StatusText(), "Playing take 1.");
    press(Qt::Key_Space, Qt::NoModifier);

    // New clears the take bar and stops nothing that is not playing.
    sequencer->failOpen({});
    press(Qt::Key_Space, Qt::NoModifier);
    EXPECT_TRUE(window().IsPlaying()) << window().StatusText().toStdString();
    press(Qt::Key_N);
    EXPECT_FALSE(window().IsPlaying());
    EXPECT_TRUE(temporaryFiles().empty());
}

TEST_F(TransportSessionTest, UndoAndRedo_BringTheTakeBackWithItsTracks_OtherwiseTheLanesSayWhy)
{
    startWithSong();
    press(Qt::Key_F5, Qt::NoModifier);
    press(Qt::Key_Space, Qt::NoModifier);
    press(Qt::Key_F5, Qt::NoModifier);
    press(Qt::Key_Space, Qt::NoModifier);
    ASSERT_NE(view().CurrentTake(), nullptr);
    EXPECT_EQ(view().AbsentTakeNote(), "");

    // The lane's edit moves the track's end: the take no longer fits the song.
    driver.ExpectDialog(DLG_RANDOM_TRACK, [](DialogProbe& settings) {
        settings.Type(ids::kEnd, "5");
        settings.Click(ids::kOk);
    });
    view().ShowLane(0);
    QTest::mouseDClick(&view(), Qt::LeftButton, Qt::NoModifier, view().LaneRect(0).center());
    ASSERT_EQ(song().tracks.at(0).endMeasure, 5);
    const auto hidden = [this] {
        EXPECT_EQ(view().CurrentTake(), nullptr);
        EXPECT_TRUE(view().AbsentTakeNote().startsWith("Take 2 is not shown:"))
            << view().AbsentTakeNote().toStdString();
    };
    const auto shown = [this] {
        ASSERT_NE(view().CurrentTake(), nullptr);
        EXPECT_EQ(view().CurrentTake()->number, 2u);
        EXPECT_EQ(view().AbsentTakeNote(), "");
    };
    hidden();
    screenshot(*window().Widget(), "take-not-shown");
    const struct {
        Qt::Key key;
        bool fits;
    } steps[] = {
        {Qt::Key_Z, true}, {Qt::Key_Y, false}, {Qt::Key_Z, true}, {Qt::Key_Y, false}, {Qt::Key_Z, true}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.key == Qt::Key_Z ? "undo" : "redo");
        press(step.key);
        if (step.fits)
            shown();
        else
            hidden();
        EXPECT_EQ(window().Bar()->Position(), "Take 2 of 2");
    }
    // It plays again once shown.
    press(Qt::Key_Space, Qt::NoModifier);
    EXPECT_TRUE(window().IsPlaying());

    // New: the old song's takes go from the bar, and the next take goes on counting.
    song().modified = false;
    press(Qt::Key_N);
    EXPECT_FALSE(window().IsPlaying());
    EXPECT_EQ(window().Navigator().Current(), nullptr);
    EXPECT_EQ(window().Bar()->Position(), "No take yet");
    EXPECT_FALSE(window().IsMenuItemEnabled(CM_TAKE_PREVIOUS));
    EXPECT_FALSE(window().IsMenuItemEnabled(CM_TAKE_PLAY_STOP));
}

} // namespace
} // namespace stochord::test
