/*
 * Checks the FluidSynth-backed sequencer against short MIDI files written for each test. In manual
 * output mode the test pulls the sound itself, block by block, so musical time moves only as fast
 * as it renders and seconds of music need no real waiting. The tests then judge the piece by its
 * loudness, its tick position and the end notice handed to Play. One test lets FluidSynth drive
 * the output in real time instead, and there the notice must arrive on a thread of the sequencer's
 * own.
 */
#include "playback/FluidSynthSequencer.h"

#include "SoundFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace stochord {
namespace {

using test::ScratchDirectory;
using test::TestNote;

// Also the slack allowed when the notice's time is compared with the last note's end.
constexpr std::size_t kBlock = 64;
// Three piano notes, the last ending at 2 s; piano rings about a second after.
constexpr std::initializer_list<TestNote> kTune = {{0, 120, 60}, {120, 120, 64}, {240, 240, 67}};

FluidSynthSequencer::Options manualOutput()
{
    FluidSynthSequencer::Options options;
    options.output = FluidSynthSequencer::Output::Manual;
    return options;
}

struct Rendered {
    std::vector<float> left;
    std::vector<float> right;
};

// Renders `seconds` of sound in blocks of kBlock frames.
Rendered renderFor(FluidSynthSequencer& sequencer, double seconds, double rate = 44100.0)
{
    Rendered sound;
    // Rounds down to whole blocks: 1 s at 44100 gives 689 blocks, or 44096 frames, so the sound
    // can be up to 63 frames short. The rate only sets this count; it does not change the
    // sequencer's own rate.
    const auto blocks = static_cast<std::size_t>(seconds * rate) / kBlock;
    std::vector<float> left(kBlock), right(kBlock);
    for (std::size_t i = 0; i < blocks; ++i) {
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(sequencer.renderFrames(left, right));
        sound.left.insert(sound.left.end(), left.begin(), left.end());
        sound.right.insert(sound.right.end(), right.begin(), right.end());
    }
    return sound;
}

// The largest absolute sample of either channel, or 0 for an empty recording. It indexes both
// channels by the left one's length, which holds because renderFor() grows them together.
double peak(const Rendered& sound)
{
    double loudest = 0.0;
    for (std::size_t i = 0; i < sound.left.size(); ++i)
        loudest = std::max({loudest, std::abs(double{sound.left[i]}), std::abs(double{sound.right[i]})});
    return loudest;
}

class FluidSynthSequencerTest : public ::testing::Test {
protected:
    std::filesystem::path givenMidiFile(std::initializer_list<TestNote> notes)
    {
        // The name is fixed, so a second call within one test would overwrite the first file.
        const auto path = dir_.path() / "1234.mid";
        test::writeBytes(path, test::midiWithNotes(notes));
        return path;
    }

    ScratchDirectory dir_;
};

TEST_F(FluidSynthSequencerTest, Notice_ComesOnce_AfterTheLastNote_WithinHalfASecond)
{
    FluidSynthSequencer sequencer(manualOutput());
    ASSERT_TRUE(sequencer.Open(givenMidiFile(kTune)));
    int notices = 0;
    std::uint64_t noticeAt = 0;
    // The counters have no lock, so this relies on the notice running within renderFor(), on the
    // test's own thread.
    ASSERT_TRUE(sequencer.Play([&] {
        ++notices;
        noticeAt = sequencer.framesRendered();
    }));

    // Well past FluidSynth's own end status, which comes about 3 s late.
    renderFor(sequencer, 7.0);

    // The tune's last tick is 240 + 240 = 480, so this is 2.0 s or frame 88200. The notice may
    // come from one block before that up to frame 110250.
    const auto lastNoteEnd = static_cast<std::uint64_t>(test::musicSeconds(kTune) * 44100.0);
    EXPECT_EQ(notices, 1);
    EXPECT_GE(noticeAt + kBlock, lastNoteEnd);
    EXPECT_LE(noticeAt, lastNoteEnd + 44100 / 2);
}

TEST_F(FluidSynthSequencerTest, Stop_SilencesAtOnce_AndCancelsTheNotice)
{
    FluidSynthSequencer sequencer(manualOutput());
    ASSERT_TRUE(sequencer.Open(givenMidiFile(kTune)));
    ASSERT_TRUE(sequencer.Play([] { FAIL() << "no notice after stop"; }));
    const Rendered playing = renderFor(sequencer, 1.0);
    ASSERT_GT(peak(playing), 0.01);

    sequencer.Stop();
    // These 34 blocks are thrown away, so the peak below measures only what comes after the
    // effects have drained.
    renderFor(sequencer, 0.05); // what the effects still hold
    // Five more seconds also carry the rendering well past the tune's end at 2 s, where a notice
    // that had not been cancelled would fail the test.
    const Rendered afterStop = renderFor(sequencer, 5.0);

    EXPECT_LT(peak(afterStop), 0.001);
}

TEST_F(FluidSynthSequencerTest, Stop_DuringTheNotice_WaitsForIt_AndMayComeFromTheNoticeItself)
{
    FluidSynthSequencer sequencer(manualOutput());
    ASSERT_TRUE(sequencer.Open(givenMidiFile({{0, 60, 72}})));
    std::mutex mutex;
    std::condition_variable started;
    bool inNotice = false;
    // Atomic because the test thread reads it without taking the mutex that guards inNotice.
    std::atomic<bool> noticeFinished = false;
    ASSERT_TRUE(sequencer.Play([&] {
        {
            std::lock_guard lock(mutex);
            inNotice = true;
        }
        started.notify_all();
        // Holds the notice open long enough for the other thread's Stop to arrive in the middle of
        // it. A Stop that did not wait would return before noticeFinished is set.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        sequencer.Stop(); // from the notice's own thread: must not deadlock
        noticeFinished = true;
    }));
    // The piece is 60 ticks, a quarter of a second, so two seconds of rendering are enough to
    // bring the notice.
    std::thread player([&] { renderFor(sequencer, 2.0); });

    {
        std::unique_lock lock(mutex);
        // The predicate covers the case where the notice started, and notified, before this thread
        // began to wait.
        started.wait(lock, [&] { return inNotice; });
    }
    sequencer.Stop();

    // Stop returned, so the notice under way has finished.
    EXPECT_TRUE(noticeFinished);
    player.join();
}

TEST_F(FluidSynthSequencerTest, Play_AfterTheEnd_PlaysFromTheStartAgain)
{
    FluidSynthSequencer sequencer(manualOutput());
    ASSERT_TRUE(sequencer.Open(givenMidiFile(kTune)));
    int notices = 0;
    ASSERT_TRUE(sequencer.Play([&] { ++notices; }));
    // Three seconds cover the 2 s tune and the half second within which its notice has to come.
    renderFor(sequencer, 3.0);
    ASSERT_EQ(notices, 1);

    ASSERT_TRUE(sequencer.Play([&] { ++notices; }));
    const Rendered again = renderFor(sequencer, 1.0);

    EXPECT_GT(peak(again), 0.01);
    // Only 1 s of the second run has been rendered, so its own notice is not due and the count
    // still stands at 1.
    EXPECT_EQ(notices, 1);
}

TEST_F(FluidSynthSequencerTest, CurrentTick_FollowsThePlayer_AndIsNoneWhenNothingPlays)
{
    FluidSynthSequencer sequencer(manualOutput());
    EXPECT_EQ(sequencer.CurrentTick(), std::nullopt);
    ASSERT_TRUE(sequencer.Open(givenMidiFile(kTune)));
    EXPECT_EQ(sequencer.CurrentTick(), std::nullopt);
    ASSERT_TRUE(sequencer.Play([] {}));

    renderFor(sequencer, 1.0);
    const auto afterOneSecond = sequencer.CurrentTick();
    renderFor(sequencer, 0.5);
    const auto later = sequencer.CurrentTick();
    // Both ticks are read before this, since stopping makes the position none.
    sequencer.Stop();

    ASSERT_TRUE(afterOneSecond && later);
    // 240 ticks a second; the player counts in whole blocks.
    EXPECT_NEAR(static_cast<double>(*afterOneSecond), test::kTicksPerSecond, 10.0);
    EXPECT_NEAR(static_cast<double>(*later - *afterOneSecond), test::kTicksPerSecond / 2, 10.0);
    EXPECT_EQ(sequencer.CurrentTick(), std::nullopt);

    ASSERT_TRUE(sequencer.Play([] {}));
    renderFor(sequencer, 4.0); // past the end of the piece
    EXPECT_EQ(sequencer.CurrentTick(), std::nullopt);
}

TEST_F(FluidSynthSequencerTest, Seek_MovesThePieceOn_AndFailsPastItsEndOrWhenNothingPlays)
{
    // A lone note four seconds in: after a seek to just before it, it sounds at once.
    FluidSynthSequencer sequencer(manualOutput());
    // The note starts at tick 960, which is 4 s, and ends at tick 1200, the end of the piece.
    ASSERT_TRUE(sequencer.Open(givenMidiFile({{960, 240, 60}})));
    EXPECT_FALSE(sequencer.Seek(100)) << "not playing yet";
    ASSERT_TRUE(sequencer.Play([] {}));
    EXPECT_LT(peak(renderFor(sequencer, 0.25)), 1e-4) << "silence before the note";

    // From 900 the note is 60 ticks or 0.25 s away, so the half second rendered next holds silence
    // and then the note. It also moves the position by 120 ticks, to about 1020.
    ASSERT_TRUE(sequencer.Seek(900));
    const Rendered after = renderFor(sequencer, 0.5);
    EXPECT_GT(peak(after), 0.01) << "the note at 960 sounds a quarter second after the seek";
    EXPECT_NEAR(double(sequencer.CurrentTick().value_or(0)), 900 + 120, 15);

    // And back: silence again until the note comes round.
    ASSERT_TRUE(sequencer.Seek(0));
    renderFor(sequencer, 0.2);
    // 0.2 s is 48 ticks. The fallback of 9999 lies far outside the tolerance, so a missing
    // position fails as well.
    EXPECT_NEAR(double(sequencer.CurrentTick().value_or(9999)), 48, 15);
    // Looser than the 1e-4 used for the untouched start, as the note that was cut off may still be
    // fading. The position only reaches about tick 168 here, long before the note at 960.
    EXPECT_LT(peak(renderFor(sequencer, 0.5)), 0.02) << "the note stopped at the seek";

    EXPECT_FALSE(sequencer.Seek(5000)) << "past the end";
    sequencer.Stop();
    EXPECT_FALSE(sequencer.Seek(100)) << "stopped";
}

TEST_F(FluidSynthSequencerTest, MuteChannels_KeepsTheirNotesSilent_StopsThoseSounding_AndUnmutes)
{
    // The tune is on channel 1 (bit 0); a note a second for eight seconds.
    FluidSynthSequencer sequencer(manualOutput());
    ASSERT_TRUE(sequencer.Open(
        givenMidiFile({{0, 200, 60}, {240, 200, 62}, {480, 200, 64}, {720, 200, 65}, {960, 1000, 67}})));
    // Set between Open and Play, so the mask has to survive the start of playing.
    sequencer.MuteChannels(0x0001);
    ASSERT_TRUE(sequencer.Play([] {}));
    EXPECT_LT(peak(renderFor(sequencer, 1.5)), 1e-4) << "muted from the first note";

    // The mask replaces the previous one rather than adding to it, so bit 0 is clear again and
    // channel 1 is heard.
    sequencer.MuteChannels(0x0002); // another channel: the tune plays again
    EXPECT_GT(peak(renderFor(sequencer, 2.5)), 0.01);

    // Muted while the last long note sounds: it dies away within its release.
    sequencer.MuteChannels(0x0001);
    // Rendered but not measured, which leaves the release time to pass before the peak is taken.
    renderFor(sequencer, 0.5);
    EXPECT_LT(peak(renderFor(sequencer, 0.5)), 0.01);
    sequencer.MuteChannels(0);
    sequencer.Close();
    sequencer.MuteChannels(0x0001); // harmless when nothing is open
}

// 120 ticks a quarter at 120 beats a minute: 240 ticks a second of sound.
TEST_F(FluidSynthSequencerTest, CurrentTick_FollowsTheSoundRendered_AndIsNoneWhenNothingPlays)
{
    FluidSynthSequencer sequencer(manualOutput());
    EXPECT_EQ(sequencer.CurrentTick(), std::nullopt) << "nothing open";
    ASSERT_TRUE(sequencer.Open(givenMidiFile(kTune)));
    EXPECT_EQ(sequencer.CurrentTick(), std::nullopt) << "open, not playing";
    ASSERT_TRUE(sequencer.Play([] {}));
    for (const double seconds : {0.5, 1.0}) {
        // Each pass adds another half second, so the loop's value is the running total: about tick
        // 120, then about tick 240.
        renderFor(sequencer, 0.5);
        const auto tick = sequencer.CurrentTick();
        ASSERT_TRUE(tick.has_value());
        EXPECT_NEAR(double(*tick), seconds * 240.0, 12.0) << seconds << " s rendered";
    }
    sequencer.Stop();
    EXPECT_EQ(sequencer.CurrentTick(), std::nullopt) << "stopped";
    ASSERT_TRUE(sequencer.Play([] {}));
    renderFor(sequencer, 0.25);
    // Going on from where Stop left off would give about tick 300 instead of 60.
    EXPECT_NEAR(double(sequencer.CurrentTick().value_or(999)), 60.0, 12.0)
        << "a new Play starts from the beginning";
    sequencer.Close();
    EXPECT_EQ(sequencer.CurrentTick(), std::nullopt) << "closed";
}

TEST_F(FluidSynthSequencerTest, Open_SaysWhyThereIsNoSound)
{
    const auto midi = givenMidiFile(kTune);
    const auto notMidi = dir_.path() / "notes.txt";
    test::writeBytes(notMidi, "not a MIDI file at all");

    // The options hold the SoundFont path, the output kind and FluidSynth settings, in that order.
    // Reasons are compared in full, including FluidSynth's own wording and its list of drivers, so
    // a differently built FluidSynth can change the expected text.
    struct OpenCase {
        const char* what;
        std::filesystem::path file;
        FluidSynthSequencer::Options options;
        const char* reason;
    };
    const OpenCase cases[] = {
        {"missing SoundFont",
         midi,
         {"/nonexistent/x.sf2", FluidSynthSequencer::Output::Manual, {}},
         "SoundFont /nonexistent/x.sf2 not found."},
        {"no such OSS device",
         midi,
         {{},
          FluidSynthSequencer::Output::Device,
          {{"audio.driver", "oss"}, {"audio.oss.device", "/nonexistent/dsp"}}},
         "No sound device could be opened (tried oss; oss: Device </nonexistent/dsp> could not be opened for "
         "writing: No such file or directory)."},
        {"no such ALSA device",
         midi,
         {{},
          FluidSynthSequencer::Output::Device,
          {{"audio.driver", "alsa"}, {"audio.alsa.device", "stochord-no-such-device"}}},
         "No sound device could be opened (tried alsa; alsa: Failed to open the \"stochord-no-such-device\" "
         "audio "
         "device)."},
        {"no such driver",
         midi,
         {{}, FluidSynthSequencer::Output::Device, {{"audio.driver", "stochord-no-such-driver"}}},
         "STOCHORD_AUDIO_DRIVER=stochord-no-such-driver is not an audio driver here; the choices are alsa, "
         "file, "
         "jack, oss, pulseaudio, sdl2."},
        {"missing MIDI file", dir_.path() / "gone.mid", manualOutput(), "The MIDI file cannot be read."},
        {"not a MIDI file", notMidi, manualOutput(), "The MIDI file cannot be read."},
    };
    for (const auto& c : cases) {
        FluidSynthSequencer sequencer(c.options);
        ::testing::internal::CaptureStderr();

        const SequencerResult opened = sequencer.Open(c.file);

        // The cause must reach the caller through the result alone; anything FluidSynth prints to
        // the terminal fails the case.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << c.what;
        EXPECT_FALSE(opened.ok) << c.what;
        EXPECT_EQ(opened.reason, c.reason) << c.what;
        // After a failed Open, Play has to fail too, while Stop and Close must still be harmless
        // to call.
        EXPECT_FALSE(sequencer.Play([] {}).ok) << c.what;
        sequencer.Stop();
        sequencer.Close();
    }
}

TEST_F(FluidSynthSequencerTest, DeviceOutput_NoticeComesFromTheWatcher_AndCloseEndsIt)
{
    // FluidSynth's "file" driver stands in for a sound card; it plays in real time.
    FluidSynthSequencer::Options options;
    // The sound file goes into the scratch directory, so it vanishes with the test.
    options.settings = {{"audio.driver", "file"}, {"audio.file.name", (dir_.path() / "out.wav").string()}};
    FluidSynthSequencer sequencer(options);
    ASSERT_TRUE(sequencer.Open(givenMidiFile({{0, 60, 72}})));
    std::mutex mutex;
    std::condition_variable noticed;
    int notices = 0;
    std::thread::id noticeThread;

    ASSERT_TRUE(sequencer.Play([&] {
        std::lock_guard lock(mutex);
        ++notices;
        noticeThread = std::this_thread::get_id();
        noticed.notify_all();
    }));
    {
        std::unique_lock lock(mutex);
        // Only a guard against hanging: the piece lasts a quarter of a second.
        noticed.wait_for(lock, std::chrono::seconds(60), [&] { return notices > 0; });
    }
    // Closing comes before the unlocked reads below, so no notice can still be changing the
    // counter and the thread id.
    sequencer.Close();

    EXPECT_EQ(notices, 1);
    // A default thread id would differ from this one as well, so this proves something only
    // together with the count of 1 above.
    EXPECT_NE(noticeThread, std::this_thread::get_id());
}

} // namespace
} // namespace stochord
