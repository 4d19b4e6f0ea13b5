// The main window's song view through whole sessions: the take after each
// Generate, the playhead while the play dialog is up, and editing a track
// from its lane.
#include "tests/e2e/SessionFixture.h"
#include "tests/support/core/FourTrackSong.h"

#include "app/LaneButtons.h"
#include "app/SongView.h"
#include "generator/SongWriter.h"
#include "playback/OfferMidiExport.h"
#include "resources/CommandIds.h"
#include "take/TakeReader.h"
#include "tests/support/DialogProbe.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <chrono>
#include <cmath>
#include <thread>

namespace stochord::test {
namespace {

using namespace ids;

// Adds what the song view tests need on top of a session: a wait for the playhead, and a Generate
// that lets the test look around while the play dialog is still open.
class SongViewSessionTest : public SessionTest {
protected:
    SongView& view() { return *window().View(); }

    // Lets the play dialog's timer run until the view shows `tick`.
    bool waitForPlayhead(DialogProbe& play, std::optional<std::uint32_t> tick)
    {
        // After 20 seconds the wait gives up, so a playhead that never arrives fails the test
        // instead of hanging it.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (view().Playhead() != tick && std::chrono::steady_clock::now() < limit) {
            play.ProcessEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Compares once more instead of reporting the timeout, so a tick reached in the last round
        // still counts.
        return view().Playhead() == tick;
    }

    // Generate in the Track View, with `whilePlaying` run inside the play dialog
    // before the piece ends; the export question is answered No.
    void generateAndLook(DialogProbe& trackView, std::function<void(DialogProbe&)> whilePlaying)
    {
        driver.ExpectDialog(DLG_PLAY, [this, whilePlaying](DialogProbe& play) {
            // An ASSERT that fails in here leaves only this inner function; the piece is still
            // finished below, so the dialog closes and the session can go on.
            whilePlaying(play);
            EXPECT_TRUE(sequencer->finishPiece());
            EXPECT_TRUE(play.WaitUntilClosed());
        });
        // Queued before the click, because the question comes up while Generate is still being
        // handled.
        driver.ExpectMessageBox(kSaveMidiQuestion, MbResult::No);
        trackView.Click(kGenerate);
    }
};

struct ModeCase {
    SongMode mode;
    Qt::Key accelerator;
    const char* name;
};
// The accelerator has to match the mode: Ctrl+R opens the Track View for random songs, Ctrl+P for
// conditional ones.
const ModeCase kModes[] = {
    {SongMode::ModeRandom, Qt::Key_R, "random"},
    {SongMode::ModeConditional, Qt::Key_P, "conditional"},
};

// Generates twice in one Track View for each mode. While a take plays, its notes are compared with
// a take rebuilt from the song and the draw count alone; afterwards the take must outlive the
// Track View and vanish with File New.
TEST_F(SongViewSessionTest, EachGenerate_ShowsItsTakeWithTheDrawsThatReproduceIt_AndAPlayheadFromTheSequencer)
{
    for (const ModeCase& c : kModes) {
        SCOPED_TRACE(c.name);
        start();
        song() = fourTrackSong(c.mode);
        // The presets reseed the random source; the draw count must still reproduce the take.
        song().random.Next();
        song().random.Seed(12345);
        // The song was assigned directly, not through a menu command, so the view has to be told.
        window().View()->SongReplaced();
        EXPECT_EQ(view().CurrentTake(), nullptr);

        std::vector<std::uint32_t> drawsBefore;
        inTrackView(c.accelerator, [&](DialogProbe& trackView) {
            for (unsigned run = 1; run <= 2; ++run) {
                // Noted before the click, since generating draws too: the count that reproduces a
                // take is the one it started from.
                drawsBefore.push_back(song().random.draws());
                generateAndLook(trackView, [&, run](DialogProbe& play) {
                    const auto take = view().CurrentTake();
                    ASSERT_NE(take, nullptr) << "the take is there while it plays";
                    EXPECT_EQ(take->number, run);
                    EXPECT_EQ(take->draws, drawsBefore.back());
                    EXPECT_TRUE(view().HeaderText().contains(QStringLiteral("Take %1").arg(run)));
                    EXPECT_TRUE(view().HeaderText().contains(QStringLiteral("--draws %1").arg(take->draws)));

                    // What stochord-cli writes with that --draws value is this very take.
                    const TakeReadResult again = readTake(firstGenerateMidi(song(), take->draws));
                    ASSERT_TRUE(again.ok);
                    // Checked before the loop, which indexes four tracks.
                    ASSERT_EQ(again.take.tracks.size(), 4u);
                    for (std::size_t t = 0; t < 4; ++t)
                        EXPECT_EQ(again.take.tracks[t].notes, take->tracks[t].notes) << "track " << t;
                    // Two empty takes would also be equal, so the comparison above proves
                    // something only if there are notes.
                    EXPECT_GT(take->noteCount(), 40u);

                    sequencer->setCurrentTick(0);
                    EXPECT_TRUE(waitForPlayhead(play, 0)) << "a piece starts at its beginning";
                    // These are ticks 1440 and 2460. The second lies 60 past a multiple of 480, so
                    // a playhead that snapped to such steps would not pass.
                    for (const std::uint32_t tick : {480u * 3, 480u * 5 + 60}) {
                        sequencer->setCurrentTick(tick);
                        EXPECT_TRUE(waitForPlayhead(play, tick)) << tick;
                    }
                    if (run == 1)
                        screenshot(*window().Widget(), std::string("song-view-") + c.name + "-playing");
                });
                EXPECT_EQ(view().Playhead(), std::nullopt) << "no playhead once the dialog is gone";
            }
            trackView.Click(kOk);
        });
        const auto take = view().CurrentTake();
        ASSERT_NE(take, nullptr) << "closing the Track View with the same tracks keeps the take";
        EXPECT_EQ(take->number, 2u);
        // Had both runs started from the same count, the second take could simply repeat the
        // first.
        EXPECT_NE(drawsBefore[0], drawsBefore[1]);

        // File New: no tracks, no take.
        press(Qt::Key_N);
        EXPECT_EQ(view().CurrentTake(), nullptr);
        // With no tracks left, even the place where the first lane would be must not answer with a
        // track.
        EXPECT_FALSE(view().TrackAt(view().LaneRect(0).center()));
    }
}

// Double-clicks two lanes in each mode: the first dialog is cancelled and must leave no trace, the
// second is confirmed and moves its track to a new place in the list.
TEST_F(SongViewSessionTest, DoubleClickOnALane_EditsThatTrackAsTheTrackViewsEditDoes)
{
    for (const ModeCase& c : kModes) {
        SCOPED_TRACE(c.name);
        start();
        song() = fourTrackSong(c.mode);
        // The name turns on the first flag of the menu state expected below; an untitled song has
        // it off.
        song().fileName = songPath("four.skd").string();
        window().View()->SongReplaced();
        // The two modes edit their tracks in different dialogs, and the script must name the one
        // that will open.
        const int dialogId = c.mode == SongMode::ModeRandom ? DLG_RANDOM_TRACK : DLG_CONDITIONAL_TRACK;

        // Cancel changes nothing.
        driver.ExpectDialog(dialogId, [](DialogProbe& settings) {
            EXPECT_EQ(settings.Text(kDescription), "Bass");
            settings.Type(kDescription, "Not kept");
            settings.Click(kCancel);
        });
        // ShowLane comes before LaneRect is read, because bringing a lane into sight can move its
        // rectangle.
        view().ShowLane(1);
        QTest::mouseDClick(&view(), Qt::LeftButton, Qt::NoModifier, view().LaneRect(1).center());
        EXPECT_EQ(song().tracks.at(1).descriptionText(), "Bass");
        // Also the baseline for the OK case: the flag found set later can then only come from the
        // second dialog.
        EXPECT_FALSE(song().modified);

        // OK stores the track in track order and marks the song changed.
        driver.ExpectDialog(dialogId, [](DialogProbe& settings) {
            EXPECT_EQ(settings.Text(kDescription), "Drums");
            settings.Type(kDescription, "Kit");
            settings.Type(kStart, "5");
            settings.Click(kOk);
        });
        view().ShowLane(2);
        QTest::mouseDClick(&view(), Qt::LeftButton, Qt::NoModifier, view().LaneRect(2).center());
        EXPECT_TRUE(song().modified);
        ASSERT_EQ(song().tracks.count(), 4u);
        // The track leaves row 2 and the one behind it moves up, so of rows 0 to 3 the edited
        // track now has the last.
        EXPECT_EQ(song().tracks.at(3).descriptionText(), "Kit") << "starting at 5 it sorts last";
        EXPECT_EQ(song().tracks.at(3).startMeasure, 5);
        // Random mode gives true, true, true, false and conditional mode true, true, false, true.
        EXPECT_EQ(menu(), (SongMenu{true, true, c.mode == SongMode::ModeRandom,
                                    c.mode == SongMode::ModeConditional}));
        // The selection stays on the row that was clicked, although its track has moved on to row
        // 3.
        EXPECT_EQ(view().SelectedTrack(), std::optional<std::size_t>(2));

        // The lane of the stored track now starts at measure 5.
        view().ShowLane(3);
        const QRect lane = view().LaneRect(3);
        EXPECT_EQ(view().TrackAt(lane.center()), std::optional<std::size_t>(3));
        // The next turn's start() then finds no unsaved change.
        song().modified = false;
    }
}

// Uses the ruler and the lane buttons during a take and reads their effect from the calls the fake
// sequencer recorded. A second Generate then shows that a mute outlasts the take it was made in.
TEST_F(SongViewSessionTest, RulerClickSeeks_AndMuteAndSoloSilenceChannels_WhileATakePlays)
{
    start();
    song() = fourTrackSong(SongMode::ModeRandom);
    window().View()->SongReplaced();
    window().Widget()->resize(900, 700);
    // The resize has to take effect before the positions below are worked out from the view.
    QApplication::processEvents();
    // Finds the track on channel 10 by its channel, so the test does not depend on the row it has
    // in the song.
    std::size_t drums = 0;
    for (std::size_t t = 0; t < song().tracks.count(); ++t)
        drums = song().tracks.at(t).channel == 10 ? t : drums;
    const auto clickOn = [this](QPoint at) {
        QTest::mouseClick(&view(), Qt::LeftButton, Qt::NoModifier, at);
        // Lets whatever the click has queued happen before the caller reads the recorded calls.
        QApplication::processEvents();
    };
    const auto lastCall = [this] {
        const auto calls = sequencer->calls();
        // With no calls recorded the answer is an empty string, which fails the comparison instead
        // of reading past an empty list.
        return calls.empty() ? std::string() : calls.back();
    };
    // The ruler's tick of measure 5 (4/4 from the start: 480 ticks a measure).
    const auto rulerAt = [this](double tick) {
        // Rounds to a whole pixel, so the tick clicked can differ slightly from the tick asked
        // for.
        return QPoint(int(std::lround(view().XOfTick(tick))), view().RulerRect().center().y());
    };

    inTrackView(Qt::Key_R, [&](DialogProbe& trackView) {
        generateAndLook(trackView, [&](DialogProbe& play) {
            sequencer->setCurrentTick(0);
            ASSERT_TRUE(waitForPlayhead(play, 0));
            clickOn(rulerAt(1920));
            const std::string seek = lastCall();
            // rfind from position 0 tests for a prefix; the number starts behind its five
            // characters, so "seek 1920" gives 1920.
            ASSERT_EQ(seek.rfind("seek ", 0), 0u) << seek;
            const double tick = std::stod(seek.substr(5));
            // Allows one pixel's worth of ticks plus one: at 0.25 pixels a tick that is 1 / 0.25 +
            // 1 = 5 ticks.
            EXPECT_NEAR(tick, 1920, 1 / view().PixelsPerTick() + 1) << "where the click was";
            EXPECT_TRUE(waitForPlayhead(play, std::uint32_t(tick))) << "the playhead follows the seek";

            view().ShowLane(drums);
            clickOn(view().ButtonRect(drums, LaneButton::Mute).center());
            EXPECT_EQ(lastCall(), "mute 10");
            EXPECT_FALSE(view().TrackSounds(drums));
            // Solo the melody: every channel but its own falls silent.
            view().ShowLane(0);
            clickOn(view().ButtonRect(0, LaneButton::Solo).center());
            // The call names the whole set of silent channels, not just the change, so 10 is
            // listed again although it was muted already.
            EXPECT_EQ(lastCall(), "mute 2 3 10");
            clickOn(view().ButtonRect(0, LaneButton::Solo).center());
            EXPECT_EQ(lastCall(), "mute 10") << "the drums stay muted";
        });
        // Nothing plays: the ruler does not seek, the mute holds for the next take.
        const std::size_t calls = sequencer->calls().size();
        clickOn(rulerAt(960));
        // The number of calls is compared, because the last call alone would not reveal a second
        // one just like it.
        EXPECT_EQ(sequencer->calls().size(), calls);
        generateAndLook(trackView, [&](DialogProbe&) {
            const auto made = sequencer->calls();
            // The next line reads the last but one entry, so the list must be long enough.
            ASSERT_GE(made.size(), 3u);
            EXPECT_EQ(made[made.size() - 2], "mute 10") << "muted before the first note";
            EXPECT_EQ(made.back(), "play");
        });
        trackView.Click(kOk);
    });
}

} // namespace
} // namespace stochord::test
