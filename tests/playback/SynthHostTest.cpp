/*
 * Tests how SynthHost loads a SoundFont once, lends its synthesizer to one sequencer at a time and
 * picks an audio driver, along with the FluidLog these tests read. Most pieces are played by
 * FluidSynthSequencer in manual mode, where the test pulls the frames itself and needs no sound
 * device. The driver tests skip the sequencer: they acquire the host, open and close its audio,
 * then release it. Environment variables steer which drivers can open, and the log or the failure
 * text shows which were tried.
 */
#include "playback/SynthHost.h"
#include "playback/AudioDriverChoice.h"
#include "playback/FluidLog.h"
#include "playback/FluidSynthSequencer.h"
#include "playback/OpenMpThreads.h"

#include "SoundFixtures.h"

#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>

namespace stochord {
namespace {

using test::ScratchDirectory;

// Frames for each render call, about 11.6 ms at 44.1 kHz.
constexpr std::size_t kBlock = 512;

// A host whose pieces are rendered by the caller, the music following the frames.
std::shared_ptr<SynthHost> manualHost(std::filesystem::path soundFont = {})
{
    SynthHost::Options options;
    options.soundFont = std::move(soundFont);
    // The player's clock then advances with the rendered samples instead of the system timer, so a
    // test may render faster than real time and still hear the notes in their places.
    options.settings = {{"player.timing-source", "sample"}};
    return std::make_shared<SynthHost>(std::move(options));
}

// The loudest sample of `seconds` of sound.
double loudest(FluidSynthSequencer& sequencer, double seconds)
{
    std::vector<float> left(kBlock), right(kBlock);
    double peak = 0.0;
    // Whole blocks only, so the time is rounded up: 0.5 s is 22050 frames, which takes 44 blocks
    // or 22528 frames.
    for (double done = 0.0; done < seconds; done += static_cast<double>(kBlock) / 44100.0) {
        EXPECT_TRUE(sequencer.renderFrames(left, right));
        for (std::size_t i = 0; i < kBlock; ++i)
            peak = std::max({peak, std::abs(double{left[i]}), std::abs(double{right[i]})});
    }
    return peak;
}

// A quarter note of middle C at tick 0, after `before` (track events at tick 0).
std::string noteAfter(const std::string& before)
{
    // The explicit lengths are needed because the events hold zero bytes, at which a plain C
    // string would end. The delta 0x78 is 120 ticks, one beat, so the note is released after half
    // a second.
    return test::midiWithTrack(before + std::string("\x00\x90\x3C\x64", 4) +
                               std::string("\x78\x80\x3C\x00", 4));
}

// googletest builds a new fixture for each test, so files written by one test are not seen by the
// next.
class SynthHostTest : public ::testing::Test {
protected:
    std::filesystem::path givenMidiFile(const std::string& name, const std::string& bytes)
    {
        const auto path = dir_ / name;
        test::writeBytes(path, bytes);
        return path;
    }

    ScratchDirectory dir_;
};

TEST_F(SynthHostTest, EveryPiece_PlaysOnTheOneLoad_FromAResetSynth)
{
    // The first piece turns its channel's volume down to nothing and leaves it so.
    const auto muted = givenMidiFile("muted.mid", noteAfter(std::string("\x00\xB0\x07\x00", 4)));
    // The same note without the volume event: only a reset between the pieces can make it audible
    // after the muted one.
    const auto plain = givenMidiFile("plain.mid", noteAfter(""));
    auto host = manualHost();

    FluidSynthSequencer first(host, FluidSynthSequencer::Output::Manual);
    ASSERT_TRUE(first.Open(muted));
    ASSERT_TRUE(first.Play([] {}));
    const double mutedPeak = loudest(first, 0.5);
    // Closing gives the synthesizer back; without it the second Open would be refused.
    first.Close();

    FluidSynthSequencer second(host, FluidSynthSequencer::Output::Manual);
    ASSERT_TRUE(second.Open(plain));
    ASSERT_TRUE(second.Play([] {}));
    const double plainPeak = loudest(second, 0.5);
    second.Close();

    EXPECT_LT(mutedPeak, 0.001);
    EXPECT_GT(plainPeak, 0.01); // the volume the first piece left was reset
    // Two pieces and still one load: the reset must not come from loading the SoundFont again.
    EXPECT_EQ(host->timesLoaded(), 1);
}

TEST_F(SynthHostTest, OpenWhileLoading_WaitsForThatLoad_AndTheSynthIsHeldByOneSequencerAtATime)
{
    const auto plain = givenMidiFile("plain.mid", noteAfter(""));
    auto host = manualHost();
    // Nothing waits here, so the Open below can arrive while the load is still running and has to
    // wait for it rather than fail or start another.
    host->startLoading();

    FluidSynthSequencer first(host, FluidSynthSequencer::Output::Manual);
    FluidSynthSequencer second(host, FluidSynthSequencer::Output::Manual);
    const SequencerResult opened = first.Open(plain);
    // Tried while the first sequencer still holds the synthesizer. The same call is repeated after
    // first.Close(), so the holder is the only thing that differs between the two results.
    const SequencerResult refused = second.Open(plain);
    first.Close();
    const SequencerResult afterClose = second.Open(plain);

    EXPECT_TRUE(opened.ok) << opened.reason;
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.reason, "The synthesizer is playing another piece.");
    EXPECT_TRUE(afterClose.ok) << afterClose.reason;
    EXPECT_FALSE(host->isLoading());
    EXPECT_EQ(host->timesLoaded(), 1);
}

// Only the last driver of the order opens here: no sound server, no ALSA
// device, no JACK server, and SDL with its silent back end. The second piece
// goes straight to the driver that opened for the first.
TEST_F(SynthHostTest, TheDriverThatOpened_IsTriedFirstForTheNextPiece)
{
    // The driver list is asked of a settings object that lives just for this question; the names
    // are strings of their own and outlast it.
    const auto drivers = [] {
        fluid_settings_t* settings = new_fluid_settings();
        std::vector<std::string> names = availableAudioDrivers(settings);
        delete_fluid_settings(settings);
        return names;
    }();
    if (std::find(drivers.begin(), drivers.end(), "sdl2") == drivers.end())
        GTEST_SKIP() << "this FluidSynth has no sdl2 driver";
    test::writeBytes(dir_ / "empty.conf", "");
    const std::string noServerPath = "unix:" + (dir_ / "no-server").string();
    const std::string emptyConf = (dir_ / "empty.conf").string();
    const test::ScopedVariable noServer("PULSE_SERVER", noServerPath.c_str());
    const test::ScopedVariable noAlsa("ALSA_CONFIG_PATH", emptyConf.c_str());
    const test::ScopedVariable noJack("JACK_NO_START_SERVER", "1");
    const test::ScopedVariable noJackServer("JACK_DEFAULT_SERVER", "stochord-test-none");
    const test::ScopedVariable silentSdl("SDL_AUDIODRIVER", "dummy");
    // Unset for the test, since a driver named in the user's environment would replace the order
    // being tested.
    const test::ScopedVariable anyDriver(kAudioDriverVariable, nullptr);
    auto host = manualHost();
    // No sequencer is involved, so the test takes the host itself and must pair this with
    // release().
    ASSERT_TRUE(host->acquire());

    const SequencerResult first = host->openAudio();
    ASSERT_TRUE(first.ok) << first.reason;
    ASSERT_EQ(host->driverInUse(), "sdl2");
    // The driver is closed but the host stays acquired, so the next openAudio has to open one
    // afresh while the host still remembers which one worked.
    host->engine().closeAudioDriver();

    // Taken after the first opening, whose failed drivers may well have logged errors; only what
    // the second one logs counts.
    const std::uint64_t mark = FluidLog::mark();
    const SequencerResult second = host->openAudio();
    std::vector<std::string> complaints;
    // An unreachable driver gives itself away by an error in the log, so a list without errors
    // means sdl2 was reached without trying those before it.
    for (const FluidLog::Message& message : FluidLog::since(mark)) {
        if (message.level <= FluidLog::Level::Error)
            complaints.push_back(message.text);
    }
    host->engine().closeAudioDriver();
    host->release();
    EXPECT_TRUE(second.ok) << second.reason;
    EXPECT_EQ(host->driverInUse(), "sdl2");
    EXPECT_EQ(complaints, std::vector<std::string>{}) << "drivers before sdl2 were tried again";
}

// ALSA opens here through a configuration of the test's own whose default
// device is the null plugin; the drivers before it have no server. Once it is
// remembered and fails, it is tried first and the rest keep their order.
TEST_F(SynthHostTest, ARememberedDriverInTheMiddle_IsTriedFirst_TheOthersInTheirOrder)
{
    const auto available = [] {
        fluid_settings_t* settings = new_fluid_settings();
        std::vector<std::string> names = availableAudioDrivers(settings);
        delete_fluid_settings(settings);
        return names;
    }();
    // The usual order comes from the code itself, so the expectation below fits whichever drivers
    // this FluidSynth was built with.
    std::vector<std::string> order = chooseAudioDrivers(available, "").drivers;
    const auto alsa = std::find(order.begin(), order.end(), "alsa");
    // The end check has to come first, as alsa + 1 may be formed only from a real element. A
    // driver after alsa is needed for it to stand in the middle.
    if (alsa == order.end() || alsa + 1 == order.end())
        GTEST_SKIP() << "this FluidSynth has no driver after alsa";
    test::writeBytes(dir_ / "null.conf", "pcm.!default { type null }\nctl.!default { type hw card 0 }\n");
    const std::string noServerPath = "unix:" + (dir_ / "no-server").string();
    const std::string nullConf = (dir_ / "null.conf").string();
    const std::string noPipeWire = (dir_ / "no-pipewire").string();
    const test::ScopedVariable noServer("PULSE_SERVER", noServerPath.c_str());
    const test::ScopedVariable noPipeWireServer("PIPEWIRE_RUNTIME_DIR", noPipeWire.c_str());
    const test::ScopedVariable nullAlsa("ALSA_CONFIG_PATH", nullConf.c_str());
    const test::ScopedVariable noJack("JACK_NO_START_SERVER", "1");
    const test::ScopedVariable noJackServer("JACK_DEFAULT_SERVER", "stochord-test-none");
    // A back end SDL does not know makes that driver fail too; the second opening must run through
    // the whole list to name it.
    const test::ScopedVariable noSdl("SDL_AUDIODRIVER", "stochord-test-none");
    const test::ScopedVariable anyDriver(kAudioDriverVariable, nullptr);
    auto host = manualHost();
    ASSERT_TRUE(host->acquire());

    const SequencerResult first = host->openAudio();
    host->engine().closeAudioDriver();
    if (!first.ok || host->driverInUse() != "alsa") {
        // GTEST_SKIP returns from the test at once, so the host is released before it.
        host->release();
        GTEST_SKIP() << "ALSA's null device does not open here: " << first.reason;
    }
    // Set over nullAlsa for the same variable. Scoped objects end in reverse order, so this one
    // puts the null configuration back first and nullAlsa then restores the value from before the
    // test.
    const test::ScopedVariable noAlsa("ALSA_CONFIG_PATH", (dir_ / "missing.conf").c_str());
    const SequencerResult second = host->openAudio();
    host->engine().closeAudioDriver();
    host->release();

    ASSERT_FALSE(second.ok);
    // The remembered driver moves to the front and the others close up: pulseaudio, alsa, jack,
    // sdl2 becomes alsa, pulseaudio, jack, sdl2.
    std::string expected = "alsa";
    for (const std::string& name : order)
        if (name != "alsa")
            expected += ", " + name;
    // The bracket before and the semicolon after pin the list at both ends, so an extra or
    // repeated driver would fail the test as well.
    EXPECT_NE(second.reason.find("(tried " + expected + ";"), std::string::npos) << second.reason;
}

TEST_F(SynthHostTest, BadSoundFont_GivesOneLineOnce_AndNothingOnStderr)
{
    const auto text = dir_ / "notes.sf2";
    test::writeBytes(text, "hello, not a SoundFont\n");
    // A RIFF header of the right form whose chunks are nonsense: FluidSynth's own reader has to refuse it.
    const auto broken = dir_ / "broken.sf2";
    // The length is given because of the zero bytes inside. The LIST chunk claims 0x7FFFFFFF bytes
    // in a file of 32.
    test::writeBytes(broken, std::string("RIFF\x20\x00\x00\x00sfbkLIST\xff\xff\xff\x7fINFOjunkjunkjunk", 32));
    const auto plain = givenMidiFile("plain.mid", noteAfter(""));
    struct BadCase {
        std::filesystem::path soundFont;
        std::string reason;
    };
    const BadCase cases[] = {
        {dir_ / "missing.sf2", "SoundFont " + (dir_ / "missing.sf2").string() + " not found."},
        {text, text.string() + " is not a SoundFont."},
        {broken, "SoundFont " + broken.string() + " could not be loaded."},
    };
    for (const auto& c : cases) {
        SynthHost::Options options;
        options.soundFont = c.soundFont;
        int reports = 0;
        std::string reported;
        // The callback writes to locals by reference; they are declared before the host and so
        // outlive it in each round.
        options.onLoaded = [&](const SequencerResult& loaded) {
            ++reports;
            reported = loaded.reason;
        };
        auto host = std::make_shared<SynthHost>(std::move(options));
        FluidSynthSequencer sequencer(host, FluidSynthSequencer::Output::Manual);
        ::testing::internal::CaptureStderr();

        host->startLoading();
        const SequencerResult loaded = host->waitUntilLoaded();
        // Opening after the failed load must give the same reason again, yet without a second
        // report, which the count below checks.
        const SequencerResult opened = sequencer.Open(plain);

        // This also ends the capture, which must happen before the next round starts a new one.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << c.soundFont;
        EXPECT_EQ(loaded.reason, c.reason);
        EXPECT_EQ(opened.reason, c.reason);
        EXPECT_EQ(reported, c.reason);
        EXPECT_EQ(reports, 1) << c.soundFont;
    }
}

// Linux lists each thread of the process as one entry in this directory.
std::size_t threadsOfThisProcess()
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// Debian's FluidSynth loads a SoundFont's samples in an OpenMP parallel
// region; a pool started for it would stay, busy-waiting on every core.
TEST_F(SynthHostTest, LoadingOnItsThread_LeavesNoOpenMpThreadsBehind)
{
    // With the variable set, the number of threads is the user's choice and the count below would
    // prove nothing.
    if (std::getenv("OMP_NUM_THREADS") != nullptr)
        GTEST_SKIP() << "OMP_NUM_THREADS is set: the user's number is kept";
    // Counted before the host exists, so a thread that the host or its load leaves running shows
    // up as a surplus.
    const std::size_t before = threadsOfThisProcess();
    auto host = manualHost();
    host->startLoading();
    ASSERT_TRUE(host->waitUntilLoaded());
    // The loader itself ends soon after; a pool would not.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Polls instead of sleeping for a fixed time: it goes on as soon as the count is back, and the
    // 20 s matter only when threads stay.
    while (threadsOfThisProcess() > before && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(threadsOfThisProcess(), before);
}

TEST(FluidLog, Since_GivesWhatWasLoggedAfterTheMark)
{
    FluidLog::install();
    // Logged too early on purpose: since() must leave it out, which the size of exactly 2
    // confirms.
    fluid_log(FLUID_ERR, "before the mark");
    const std::uint64_t mark = FluidLog::mark();
    fluid_log(FLUID_WARN, "first");
    fluid_log(FLUID_ERR, "second");

    const auto messages = FluidLog::since(mark);

    // An assertion that stops the test, because the lines below index both messages.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "first");
    EXPECT_EQ(messages[1].level, FluidLog::Level::Error);
    EXPECT_EQ(messages[1].text, "second");
    EXPECT_TRUE(FluidLog::since(FluidLog::mark()).empty());
}

} // namespace
} // namespace stochord
