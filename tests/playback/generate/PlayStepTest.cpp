// Generate up to the export question: the "Generate Song" dialog and the
// sequencer it drives, with a fake sequencer.
#include "tests/playback/generate/GenerateFixture.h"

#include "dialogs/TTrackViewDialog.h"
#include "generator/SongGenerator.h"
#include "platform/TEdit.h"
#include "playback/HandleGenerate.h"
#include "playback/OfferMidiExport.h"
#include "playback/SilentSequencer.h"
#include "playback/TPlayDialog.h"
#include "resources/CommandIds.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>

#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace stochord::test {
namespace {

namespace fs = std::filesystem;
using Calls = std::vector<std::string>;

// Passed to the probe as a control id, both to read the line's text and to ask whether it is
// enabled.
constexpr int kCaptionLine = -1; // the disabled edit over the picture

// Each test queues its dialogs and message boxes on the driver before calling HandleGenerate,
// because that call returns only after everything it shows has been answered. The lambdas given to
// ExpectDialog therefore run in the middle of HandleGenerate, and locals they capture by
// reference, such as the played path, hold their values once it returns.
class PlayStepTest : public GenerateTest {
protected:
    // The one temporary file while the dialog is open.
    fs::path playingFile() const
    {
        // An empty path means there were no temporary files or more than one. A gtest ASSERT
        // cannot be used in a function that returns a value, so callers notice the problem through
        // the empty path or a mismatch in the recorded "open" call.
        const auto files = tempFiles();
        return files.size() == 1 ? files.front() : fs::path{};
    }
};

TEST_F(PlayStepTest, Generate_WithoutTracks_SaysSoAndMakesNoFile)
{
    // given
    SongState song;
    driver.ExpectMessageBox(kNoTracksToPlay, MbResult::Ok);

    // when
    HandleGenerate(&trackView, song, sequencers);

    // then
    const auto boxes = driver.Recorded(InteractionKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Generate Song");
    EXPECT_EQ(boxes[0].icon, MbIcon::Stop);
    EXPECT_EQ(boxes[0].buttons, MbButtons::Ok);
    EXPECT_EQ(boxes[0].owner, &trackView);
    EXPECT_TRUE(driver.Recorded(InteractionKind::Dialog).empty());
    // The refusal has to come before any work: no call reaches the sequencer, the temporary
    // directory is not even created, and the random source still stands at its start state, so no
    // numbers were drawn for a piece that is never made.
    EXPECT_TRUE(sequencer->calls().empty());
    EXPECT_FALSE(fs::exists(tempDirectory()));
    EXPECT_EQ(song.random.state(), RandomSource::kStartState);
}

TEST_F(PlayStepTest, EndOfPiece_ClosesTheDialogAndTheExportQuestionFollows)
{
    // given: the piece plays to its end, the notice coming from another thread
    loadPictures();
    SongState song = songOfMeasures(2);
    // A copy taken before the run, because the song itself is handed to HandleGenerate and is
    // compared with this afterwards.
    const SongState before = song;
    fs::path played;
    driver.ExpectDialog(DLG_PLAY, [&](DialogProbe& probe) {
        played = playingFile();
        EXPECT_TRUE(sequencer->isPlaying());
        EXPECT_EQ(probe.Caption(), "Generate Song");
        EXPECT_EQ(probe.Text(kCaptionLine), "They're playing our song!");
        EXPECT_FALSE(probe.IsEnabled(kCaptionLine));
        probe.Screenshot("generate-song-405");

        // The join blocks this thread until finishPiece() returns, so the notice must not wait for
        // an answer from here, or the test would hang. The dialog gets to act on the notice in the
        // WaitUntilClosed() that follows.
        std::thread([this] { EXPECT_TRUE(sequencer->finishPiece()); }).join();
        EXPECT_TRUE(probe.WaitUntilClosed());
    });
    driver.ExpectMessageBox(kSaveMidiQuestion, MbResult::No);

    // when
    HandleGenerate(&trackView, song, sequencers);

    // then
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.extension(), ".mid");
    // The whole list is compared, so both the order and the path count: the sequencer must open
    // the very file seen in the temporary directory, and must still be told to stop after a piece
    // that ended by itself.
    EXPECT_EQ(sequencer->calls(), (Calls{"open " + played.string(), "play", "stop", "close"}));

    const auto& record = driver.Record();
    ASSERT_EQ(record.size(), 2u);
    EXPECT_EQ(record[0].kind, InteractionKind::Dialog);
    EXPECT_EQ(record[0].owner, &trackView);
    // A play that fails at once is expected to give this same result, so the end of the piece and
    // a failed start look alike to the caller.
    EXPECT_EQ(record[0].result, 2);
    EXPECT_EQ(record[1].kind, InteractionKind::MessageBox);
    EXPECT_EQ(record[1].caption, kSaveMidiCaption);
    EXPECT_EQ(record[1].icon, MbIcon::Question);
    EXPECT_EQ(record[1].buttons, MbButtons::YesNo);
    // Unlike the play dialog, which belongs to the Track View window, the question is shown
    // without an owner.
    EXPECT_FALSE(record[1].hasOwner);

    // The answer was No, so the temporary file has to be gone without any file dialog. The checks
    // below then show that generating leaves the song's track, mode and modified flag alone.
    EXPECT_TRUE(tempFiles().empty());
    EXPECT_TRUE(song.tracks.at(0) == before.tracks.at(0));
    EXPECT_EQ(song.tracks.count(), 1u);
    EXPECT_EQ(song.mode, before.mode);
    EXPECT_FALSE(song.modified);
}

// One way to end the dialog early: the name labels failures in the trace, and press carries out
// the action on the open dialog.
struct StopWay {
    const char* name;
    std::function<void(DialogProbe&)> press;
};

TEST_F(PlayStepTest, StopButtonOrEscape_StopsAtOnceAndTheQuestionFollows)
{
    const std::vector<StopWay> ways = {
        {"button 2", [](DialogProbe& probe) { probe.Click(TPlayDialog::kStopButton); }},
        {"Escape", [](DialogProbe& probe) { probe.PressKey(Qt::Key_Escape); }},
    };
    // Every pass puts a new fake in the fixture's sequencer, because calls() is compared as a
    // whole and calls from the pass before would spoil it. The factory looks the member up through
    // the fixture at the time it is called, so it hands out the new one.
    for (const StopWay& way : ways) {
        SCOPED_TRACE(way.name);
        // given
        sequencer = std::make_shared<FakeSequencer>();
        SongState song = songOfMeasures(4);
        fs::path played;
        driver.ExpectDialog(DLG_PLAY, [&](DialogProbe& probe) {
            played = playingFile();
            // when
            way.press(probe);
            // then: closed without waiting for the end of the piece
            EXPECT_FALSE(probe.IsOpen());
            // No events are processed between the press and these checks, so the stopping and
            // closing must be complete by the time the press returns.
            EXPECT_FALSE(sequencer->isPlaying());
            EXPECT_FALSE(sequencer->isOpen());
        });
        driver.ExpectMessageBox(kSaveMidiQuestion, MbResult::No);

        HandleGenerate(&trackView, song, sequencers);

        EXPECT_EQ(sequencer->calls(), (Calls{"open " + played.string(), "play", "stop", "close"}));
        // A false result means there was no end notice left to deliver. One that survived the stop
        // could reach a dialog that no longer exists.
        EXPECT_FALSE(sequencer->finishPiece()) << "the notice was not cancelled";
        EXPECT_TRUE(tempFiles().empty());
        // Checked inside the loop so that an expectation left over is reported under the name of
        // this way, and does not carry over into the next pass.
        driver.Verify();
    }
}

TEST_F(PlayStepTest, FailedOpen_WaitsSilentlyForTheButtonAndSaysWhy)
{
    // given: no sound device
    loadPictures();
    const std::string reason = "No sound device could be opened.";
    sequencer->failOpen(reason);
    SongState song = songOfMeasures(2);
    driver.ExpectDialog(DLG_PLAY, [&](DialogProbe& probe) {
        // Pending events are handled first, so a dialog that closed itself shortly after the
        // failed open would be caught by the next check. A failed open waits for the person,
        // whereas a failed play closes at once.
        probe.ProcessEvents();
        EXPECT_TRUE(probe.IsOpen());
        EXPECT_EQ(probe.Text(kCaptionLine), reason);
        EXPECT_EQ(static_cast<TPlayDialog&>(probe.Dialog()).NoSoundReason(), reason);
        EXPECT_FALSE(sequencer->finishPiece()) << "nothing plays, so nothing ends";
        probe.Screenshot("generate-song-405-no-sound");
        probe.Click(TPlayDialog::kStopButton);
    });
    driver.ExpectMessageBox(kSaveMidiQuestion, MbResult::No);

    // when
    HandleGenerate(&trackView, song, sequencers);

    // then: no message box about the sound; stop and close as on every way out
    const Calls calls = sequencer->calls();
    // Three calls where a normal run makes four: "play" is left out after a failed open, but
    // "stop" and "close" still follow.
    ASSERT_EQ(calls.size(), 3u);
    // Searching backwards from position 0 can match only at the start, so 0 means the call begins
    // with "open ". The path after it is not checked here.
    EXPECT_EQ(calls[0].rfind("open ", 0), 0u);
    EXPECT_EQ((Calls{calls[1], calls[2]}), (Calls{"stop", "close"}));
    EXPECT_EQ(driver.Recorded(InteractionKind::MessageBox).size(), 1u);
    EXPECT_TRUE(tempFiles().empty());
}

TEST_F(PlayStepTest, OpenWithAWarning_PlaysOnAndSaysWhyNothingWillBeHeard)
{
    // given: the synthesizer's JACK outputs went nowhere
    const std::string warning = "Nothing will be heard: JACK has no playback port to connect to.";
    // A warning differs from a failed open: the sequencer opened and plays, and the text only
    // explains the silence. The piece can therefore end by itself, and the full four calls are
    // expected, not the three of a failed open.
    sequencer->setWarning(warning);
    SongState song = songOfMeasures(2);
    driver.ExpectDialog(DLG_PLAY, [&](DialogProbe& probe) {
        probe.ProcessEvents();
        EXPECT_TRUE(sequencer->isPlaying());
        EXPECT_EQ(static_cast<TPlayDialog&>(probe.Dialog()).NoSoundReason(), warning);
        std::thread([this] { EXPECT_TRUE(sequencer->finishPiece()); }).join();
        EXPECT_TRUE(probe.WaitUntilClosed());
    });
    driver.ExpectMessageBox(kSaveMidiQuestion, MbResult::No);

    HandleGenerate(&trackView, song, sequencers);

    EXPECT_EQ(sequencer->calls().size(), 4u);
}

TEST_F(PlayStepTest, WaitingForTheTransport_TheCaptionSaysSoUntilItRolls)
{
    // given: the sequencer waits for another program's transport
    sequencer->setWaiting(true);
    SongState song = songOfMeasures(2);
    driver.ExpectDialog(DLG_PLAY, [&](DialogProbe& probe) {
        probe.ProcessEvents();
        EXPECT_EQ(probe.Text(kCaptionLine), TPlayDialog::kWaitingText);
        // when: it rolls
        sequencer->setWaiting(false);
        // The caption need not change at the moment the transport rolls, so events are pumped
        // until it does. The deadline turns a caption that never changes into a failed check after
        // 20 seconds instead of an endless loop.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (probe.Text(kCaptionLine) != "They're playing our song!" &&
               std::chrono::steady_clock::now() < until)
            probe.ProcessEvents();
        EXPECT_EQ(probe.Text(kCaptionLine), "They're playing our song!");
        // The piece has not been finished here, so the button is what ends the dialog.
        probe.Click(TPlayDialog::kStopButton);
    });
    driver.ExpectMessageBox(kSaveMidiQuestion, MbResult::No);

    HandleGenerate(&trackView, song, sequencers);
}

TEST_F(PlayStepTest, FailedOpen_ALongReasonWrapsWholeInsideTheDialog)
{
    // given
    loadPictures();
    const std::string reason =
        "SoundFont /usr/share/sounds/sf2/a-very-long-name-for-a-general-midi-soundfont.sf2 could not be "
        "loaded. Tried pipewire: no server; pulseaudio: connection refused; alsa: no such device.";
    sequencer->failOpen(reason);
    SongState song = songOfMeasures(1);
    driver.ExpectDialog(DLG_PLAY, [&](DialogProbe& probe) {
        probe.ProcessEvents();
        // then: every word shown, over several lines, all inside the dialog
        auto* label = probe.Dialog().DialogWidget()->findChild<QLabel*>("noSoundReason");
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(label->text().toStdString(), reason);
        EXPECT_TRUE(label->wordWrap());
        const QFontMetrics metrics(label->font());
        // The height is measured against the label's own font, so the check does not depend on
        // which font is installed: with a line spacing of 15 pixels the label must be at least 30
        // high, which a single line would not need.
        EXPECT_GE(label->height(), 2 * metrics.lineSpacing()) << "wrapped, not cut";
        // A widget's geometry is given in its parent's coordinates and rect() in the widget's own,
        // so this comparison relies on the label being a direct child of the dialog. The
        // comparison with the button below likewise needs both to share a parent.
        EXPECT_TRUE(probe.Dialog().DialogWidget()->rect().contains(label->geometry()));
        // on a line of its own under the button, not over the picture, in
        // the window's own text colour
        QWidget* button = probe.Control<TControl>(TPlayDialog::kStopButton)->Widget();
        EXPECT_GT(label->geometry().top(), button->geometry().bottom());
        EXPECT_EQ(label->palette().color(QPalette::WindowText),
                  probe.Dialog().DialogWidget()->palette().color(QPalette::Active, QPalette::WindowText));
        // With no background fill of its own, the label lets the dialog's background show through.
        EXPECT_FALSE(label->autoFillBackground());
        EXPECT_EQ(probe.Text(kCaptionLine), reason);
        probe.Screenshot("generate-song-405-long-reason");
        probe.Click(TPlayDialog::kStopButton);
    });
    driver.ExpectMessageBox(kSaveMidiQuestion, MbResult::No);

    // when
    HandleGenerate(&trackView, song, sequencers);
}

TEST_F(PlayStepTest, FailedPlay_ClosesAtOnceAndTheQuestionFollows)
{
    // given
    sequencer->failPlay(true);
    SongState song = songOfMeasures(2);
    driver.ExpectDialog(DLG_PLAY, nullptr); // ends in its set-up; nothing to press
    driver.ExpectMessageBox(kSaveMidiQuestion, MbResult::No);

    // when
    HandleGenerate(&trackView, song, sequencers);

    // then
    const Calls calls = sequencer->calls();
    // The first call is the "open"; it is left out of the comparison because no script ran that
    // could note the file's path.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ((Calls{calls[1], calls[2], calls[3]}), (Calls{"play", "stop", "close"}));
    EXPECT_EQ(driver.Recorded(InteractionKind::Dialog).at(0).result, 2);
    EXPECT_TRUE(tempFiles().empty());
}

TEST_F(PlayStepTest, NoticeAfterTheButton_IsDropped)
{
    // given: the notice was already on its way when the person pressed the button
    SongState song = songOfMeasures(2);
    // The order matters: the message is queued before the click, and events are processed after
    // it, so a message still waiting gets its chance to arrive at a dialog already stopped. Acting
    // on it would add a second "stop" and "close", making six calls instead of four.
    driver.ExpectDialog(DLG_PLAY, [&](DialogProbe& probe) {
        probe.Dialog().PostMessage(TPlayDialog::kPieceEndedMessage);
        probe.Click(TPlayDialog::kStopButton);
        probe.ProcessEvents();
    });
    driver.ExpectMessageBox(kSaveMidiQuestion, MbResult::No);

    // when
    HandleGenerate(&trackView, song, sequencers);

    // then: stopped and closed once
    EXPECT_EQ(sequencer->calls().size(), 4u);
}

TEST_F(PlayStepTest, TemporaryFileThatCannotBeCreated_IsReportedAndNothingPlays)
{
    // given: something that is not a directory where the temporary files go
    writeBytes(tempDirectory(), "in the way");
    SongState song = songOfMeasures(2);
    // The box is answered without naming its text in advance, since the middle of the message is
    // not fixed by this test. Its beginning and end are checked separately afterwards.
    driver.AnswerMessageBox(MbResult::Ok);

    // when
    HandleGenerate(&trackView, song, sequencers);

    // then
    const auto boxes = driver.Recorded(InteractionKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.rfind("Cannot create the temporary MIDI file in " + tempDirectory().string(), 0),
              0u)
        << boxes[0].text;
    EXPECT_TRUE(boxes[0].text.ends_with("The song was not played."));
    EXPECT_EQ(boxes[0].caption, "Error!");
    EXPECT_EQ(boxes[0].icon, MbIcon::Exclamation);
    EXPECT_TRUE(driver.Recorded(InteractionKind::Dialog).empty());
    EXPECT_TRUE(sequencer->calls().empty());
    // The file in the way must survive: a failure to create the directory may not be solved by
    // removing what is there.
    EXPECT_EQ(readBytes(tempDirectory()), "in the way");
}

// Puts a song in the program's own song state for one test.
class ProgramSong {
public:
    // The exchange moves the given song into the program's state and hands back the one that was
    // there, which is kept until destruction.
    explicit ProgramSong(SongState song) : saved_(std::exchange(songState(), std::move(song))) {}
    // Restoring in the destructor also covers a test that leaves early through a failed ASSERT, so
    // later tests find the program's own song again.
    ~ProgramSong() { songState() = std::move(saved_); }
    // A copy would put the saved song back a second time, so copying is ruled out.
    ProgramSong(const ProgramSong&) = delete;
    ProgramSong& operator=(const ProgramSong&) = delete;

private:
    SongState saved_;
};

TEST_F(PlayStepTest, GenerateButtonOfTheTrackView_PlaysTheProgramsSongOverIt)
{
    // given: the program's song has one track; Generate is wired as the program wires it
    ProgramSong program(songOfMeasures(2));
    TTrackViewDialog* view = nullptr;
    // The two dialogs nest: the click on Generate runs the whole play dialog and the export
    // question, using the expectations queued below, and returns to this script only when they are
    // done.
    driver.ExpectDialog(DLG_TRACK_VIEW, [&](DialogProbe& probe) {
        view = static_cast<TTrackViewDialog*>(&probe.Dialog());
        probe.Select(TTrackViewDialog::kTrackListId, 0);
        // when
        probe.Click(TTrackViewDialog::kGenerateId);
        // then: back in the Track View, which is as it was
        EXPECT_TRUE(probe.IsOpen());
        EXPECT_EQ(probe.Selected(TTrackViewDialog::kTrackListId), 0);
        probe.PressKey(Qt::Key_Escape);
    });
    driver.ExpectDialog(DLG_PLAY, ScriptedDriver::pressEscape());
    driver.ExpectMessageBox(kSaveMidiQuestion, MbResult::No);

    // The lambda looks up songState() when Generate is pressed, so it plays whatever song the
    // program holds at that moment, and it passes on the window it is given as the owner.
    TTrackViewDialog trackViewDialog(
        nullptr, DLG_TRACK_VIEW, [this](TWindow& owner) { HandleGenerate(&owner, songState(), sequencers); });
    trackViewDialog.Execute();

    const auto dialogs = driver.Recorded(InteractionKind::Dialog);
    ASSERT_EQ(dialogs.size(), 2u);
    // The play dialog comes second in the record although it closes first, so the entries follow
    // the order of opening. The pointer noted in the script shows that its owner is the Track View
    // itself.
    EXPECT_EQ(dialogs[1].owner, view);
    EXPECT_EQ(sequencer->calls().size(), 4u);
    EXPECT_EQ(songState().tracks.count(), 1u);
    EXPECT_FALSE(songState().modified);
    EXPECT_TRUE(tempFiles().empty());
}

TEST_F(PlayStepTest, NoSequencer_PlaysSilentlySaysWhyAndStillOffersTheExport)
{
    // given: a program built without sound gives no sequencer
    loadPictures();
    SongState song = songOfMeasures(2);
    driver.ExpectDialog(DLG_PLAY, [&](DialogProbe& probe) {
        probe.ProcessEvents();
        EXPECT_TRUE(probe.IsOpen());
        // The default-made factory below replaces the fixture's, so the fake sequencer plays no
        // part, and the dialog must give the build's own reason for the silence.
        EXPECT_EQ(static_cast<TPlayDialog&>(probe.Dialog()).NoSoundReason(), kNoSoundInThisBuild);
        probe.Click(TPlayDialog::kStopButton);
    });
    driver.ExpectMessageBox(kSaveMidiQuestion, MbResult::No);

    // when
    HandleGenerate(&trackView, song, SequencerFactory{});

    // then: the piece was written, "played" and offered; nothing is left behind
    EXPECT_EQ(driver.Recorded(InteractionKind::MessageBox).size(), 1u);
    EXPECT_TRUE(tempFiles().empty());
}

} // namespace
} // namespace stochord::test
