/*
 * Drives the plug-in in the tests' lilv host and compares the MIDI it sends with takes that the
 * command line tool writes for the same song. midoTake turns such a take into ticks and bytes,
 * ExpectedMidi turns those into frames, and expectSameMidi sets the result against what the host
 * kept. The fixture writes the song before each test; a test then queues events and advances the
 * host through runTo, and a queued event counts only once the next block runs. Other tests cover
 * allocations, saved state, an unreadable song and a very small output buffer.
 */
#include "LilvTestHost.h"

#include "AllocationCounter.h"
#include "songfile/SongFile.h"
#include "tests/support/core/FourTrackSong.h"
#include "tests/support/core/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

namespace stochord::test {
namespace {

// ExpectedMidi computes its frames with this rate, so it must stay equal to the default rate of
// LilvTestHost, which most tests rely on.
constexpr std::uint32_t kRate = 48000;
constexpr std::uint32_t kBlock = 256;

// A take as mido reads the file `stochord-cli generate SONG --take K` writes.
struct MidoTake {
    // Ticks per quarter note; stays 0, with no events, when the take could not be read.
    std::uint32_t division = 0;
    std::vector<std::pair<std::uint64_t, std::vector<std::uint8_t>>> events; // tick, bytes
    // Bit c is set when some event's status byte has c as its low four bits, so 0x91 sets bit 1.
    std::uint16_t channels = 0;
};

// Gives the command's whole standard output, or an empty string if it could not be started or
// ended with a non-zero status, so partial output of a failed command is never parsed.
std::string commandOutput(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    const int status = pclose(pipe);
    return status == 0 ? out : std::string();
}

// Writes the take with the command line tool, then parses the script's text: the division on the
// first line, then one event a line as a decimal tick and hex bytes. "480 91 3c 64" becomes tick
// 480 with the bytes 0x91, 0x3c, 0x64. Paths stand in single quotes because the fixture's song
// name holds a space.
MidoTake midoTake(const std::filesystem::path& song, unsigned take, const std::filesystem::path& dir)
{
    const std::filesystem::path midi = dir / ("take" + std::to_string(take) + ".mid");
    const std::string generate = std::string(STOCHORD_CLI) + " generate '" + song.string() + "' --take " +
                                 std::to_string(take) + " -o '" + midi.string() + "'";
    EXPECT_EQ(std::system(generate.c_str()), 0) << generate;
    std::istringstream lines(commandOutput(
        "/usr/bin/python3 " STOCHORD_SOURCE_DIR "/tests/lv2/mido_events.py '" + midi.string() + "'"));
    MidoTake result;
    lines >> result.division;
    std::string line;
    // Takes the rest of the division's line. Without it the loop would first see an empty line,
    // and bytes[0] below would read from an empty vector.
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::uint64_t tick = 0;
        fields >> tick;
        std::vector<std::uint8_t> bytes;
        std::string hex;
        while (fields >> hex)
            bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex, nullptr, 16)));
        result.channels = static_cast<std::uint16_t>(result.channels | (1u << (bytes[0] & 0x0F)));
        result.events.emplace_back(tick, bytes);
    }
    return result;
}

// What a host's MIDI should be, worked out in whole numbers from mido's
// reading: with the position at frame f of a stretch anchored at tick A at
// frame F, P(f) = A·60·rate + (f − F)·bpm·division (in units of 1/(60·rate)
// tick), the event at tick t (T = t·60·rate) is due at F + ⌈(T − A·60·rate) /
// (bpm·division)⌉, and a stretch begun at frame s plays the events with
// T ≥ P(s).
class ExpectedMidi {
public:
    // Adds the events due from frame `from` up to but not including `to`. `from` must not lie
    // before anchorFrame, as the subtraction is unsigned, and the anchor may be older than the
    // stretch, which lets a new take carry on at the running position.
    void play(const MidoTake& take, std::uint64_t anchorFrame, std::uint64_t anchorTick, std::uint32_t bpm,
              std::uint64_t from, std::uint64_t to)
    {
        const std::uint64_t per = std::uint64_t(bpm) * take.division;
        const std::uint64_t anchor = anchorTick * 60 * kRate;
        const std::uint64_t start = anchor + (from - anchorFrame) * per;
        for (const auto& [tick, bytes] : take.events) {
            const std::uint64_t t = tick * 60 * kRate;
            if (t < start)
                continue;
            // Adding per - 1 before dividing rounds up to the first frame at or after the tick. At
            // 233 bpm and division 120, per is 27,960 and tick 1 lies 2,880,000 units after tick
            // 0: 103.004 frames, so it is due at frame 104.
            const std::uint64_t due = anchorFrame + (t - anchor + per - 1) / per;
            // Leaving the loop here relies on the events being in tick order: once one is due too
            // late, so are the rest.
            if (due >= to)
                break;
            send(due, bytes);
        }
        channels_ |= take.channels;
    }

    // Ends what still sounds with one note-off per unmatched note-on, in order of channel and then
    // key, and leaves the counts at zero. The order matters because the comparison goes event by
    // event.
    void release(std::uint64_t frame)
    {
        for (auto& [key, count] : on_) {
            for (; count > 0; --count)
                events_.push_back({frame, {std::uint8_t(0x80 | key.first), std::uint8_t(key.second), 0}});
        }
    }

    // A stop sends more than a release: after the note-offs comes controller 123, all notes off,
    // on each channel used by the takes played so far, even if that channel's notes were not
    // reached yet.
    void stop(std::uint64_t frame)
    {
        release(frame);
        for (std::uint8_t c = 0; c < 16; ++c) {
            if ((channels_ >> c) & 1u)
                events_.push_back({frame, {std::uint8_t(0xB0 | c), 123, 0}});
        }
    }

    const std::vector<PluginEvent>& events() const { return events_; }

private:
    // Keeps the count of sounding notes that release needs. A note-on with velocity 0 counts as a
    // note-off but is passed on with its bytes unchanged.
    void send(std::uint64_t frame, const std::vector<std::uint8_t>& bytes)
    {
        const int kind = bytes[0] & 0xF0;
        const auto key = std::make_pair(bytes[0] & 0x0F, int(bytes[1]));
        if (kind == 0x80 || (kind == 0x90 && bytes[2] == 0)) {
            if (on_[key] == 0)
                return; // begun before the stretch
            --on_[key];
        } else if (kind == 0x90) {
            ++on_[key];
        }
        events_.push_back({frame, bytes});
    }

    // Channel and key to the number of note-ons still open, so a key struck twice needs two
    // note-offs.
    std::map<std::pair<int, int>, int> on_;
    std::uint16_t channels_ = 0;
    std::vector<PluginEvent> events_;
};

// Event for event; on a difference, where it is.
void expectSameMidi(const std::vector<PluginEvent>& actual, const std::vector<PluginEvent>& expected)
{
    const std::size_t n = std::min(actual.size(), expected.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (!(actual[i] == expected[i])) {
            ADD_FAILURE() << "event " << i << " of " << expected.size() << ": sent "
                          << ::testing::PrintToString(actual[i]) << ", expected "
                          << ::testing::PrintToString(expected[i]);
            // Stops at the first difference, since one missing event would shift all later ones
            // and bury the cause.
            return;
        }
    }
    EXPECT_EQ(actual.size(), expected.size());
}

class PluginFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        song_ = scratch_.path() / "four tracks.skd";
        ASSERT_EQ(writeSongFile(song_, fourTrackSong(SongMode::ModeRandom)), SongWriteResult::Ok);
    }

    // Runs blocks until the host's frame reaches `frame` (a block boundary
    // or not: the block holding it gets `atFrame` called with its offset).
    template <typename AtFrame>
    void runTo(LilvTestHost& host, std::uint64_t frame, AtFrame&& atFrame, bool count = false)
    {
        // Stops before the block that holds `frame`, without running it, so the callback can still
        // queue into it. From frame 0, a target of 1000 runs three blocks to 768 and gives offset
        // 232. The target must not lie behind the host's frame.
        while (host.frame() + kBlock <= frame)
            host.runBlock(kBlock, count);
        atFrame(static_cast<std::uint32_t>(frame - host.frame()));
    }
    // Here the block holding `frame` is run too, so the host may end up to 255 frames past it. For
    // a call with a bool as third argument both overloads match equally well, and this one wins as
    // the non-template.
    void runTo(LilvTestHost& host, std::uint64_t frame, bool count = false)
    {
        runTo(
            host, frame, [](std::uint32_t) {}, count);
        while (host.frame() < frame)
            host.runBlock(kBlock, count);
    }

    ScratchDirectory scratch_;
    std::filesystem::path song_;
};

// Rounds down to whole frames: 2 quarters at 150 bpm are 38,400 frames, at 233 bpm 24,721.
std::uint64_t framesOf(double quarters, std::uint32_t bpm)
{
    return static_cast<std::uint64_t>(quarters * 60 * kRate / bpm);
}

class HostTempo : public PluginFixture, public ::testing::WithParamInterface<std::uint32_t> {};

// Rolling from bar 1, a stop, rolling on from bar 3, a jump back to bar 2
// beat 3 while rolling, then take 2 in place of take 1 — compared event for
// event and frame for frame with mido's reading of the command line's takes.
TEST_P(HostTempo, PlaysTheCommandLinesTakesInTimeAcrossStopRelocateAndTakeChange)
{
    const std::uint32_t bpm = GetParam();
    const MidoTake take1 = midoTake(song_, 1, scratch_.path());
    const MidoTake take2 = midoTake(song_, 2, scratch_.path());
    ASSERT_FALSE(take1.events.empty());
    LilvTestHost host;
    ASSERT_TRUE(host.instantiated());
    host.queueSong(0, song_.string());
    host.runBlock(kBlock);
    host.settle();

    const std::uint64_t start = host.frame();
    const std::uint64_t stopAt = start + framesOf(4.3, bpm);
    const std::uint64_t rollAt = stopAt + framesOf(2, bpm) + 17;
    const std::uint64_t jumpAt = rollAt + framesOf(3.6, bpm) + 5;
    // Rounded down to a multiple of the block length, because setTake has no frame offset and
    // applies to whole blocks.
    const std::uint64_t changeAt = (jumpAt + framesOf(2.5, bpm)) / kBlock * kBlock;
    const std::uint64_t end = changeAt + framesOf(9, bpm);
    auto position = [&](std::int64_t bar, double beat, double speed) {
        HostPosition p;
        p.bar = bar;
        p.barBeat = beat;
        p.beatsPerMinute = bpm;
        p.speed = speed;
        return p;
    };
    host.queuePosition(0, position(0, 0, 1));
    // Bar 1, beat 0.3 is 4.3 quarters in 4/4, the distance rolled since the start; speed 0 makes
    // it a stop.
    runTo(host, stopAt, [&](std::uint32_t at) { host.queuePosition(at, position(1, 0.3, 0)); });
    runTo(host, rollAt, [&](std::uint32_t at) { host.queuePosition(at, position(2, 0, 1)); });
    runTo(host, jumpAt, [&](std::uint32_t at) { host.queuePosition(at, position(1, 2, 1)); });
    runTo(host, changeAt);
    host.setTake(2);
    runTo(host, end);

    // The new take arrives from the worker after the block that asked for it.
    const std::uint64_t changed = changeAt + kBlock;
    ExpectedMidi expected;
    expected.play(take1, start, 0, bpm, start, stopAt);
    expected.stop(stopAt);
    // The anchors are ticks at 120 to the quarter: bar 2 is 2 * 4 * 120 = 960, and bar 1 beat 2 is
    // 6 * 120 = 720.
    expected.play(take1, rollAt, 2 * 4 * 120, bpm, rollAt, jumpAt);
    expected.release(jumpAt);
    expected.play(take1, jumpAt, 6 * 120, bpm, jumpAt, changed);
    expected.release(changed);
    // The anchor stays at the jump while the stretch begins at the change, so take 2 enters at the
    // current position rather than at its own beginning. It runs to host.frame(), which may be
    // past `end`.
    expected.play(take2, jumpAt, 6 * 120, bpm, changed, host.frame());
    expectSameMidi(host.midi(), expected.events());
    EXPECT_TRUE(host.log().empty()) << host.log().front();
}

// At division 120 a tick lasts 400 frames at 60 bpm and 160 at 150 bpm, but no whole number at 233
// bpm, where rounding shows.
INSTANTIATE_TEST_SUITE_P(Bpm, HostTempo, ::testing::Values(60u, 150u, 233u),
                         [](const auto& param) { return std::to_string(param.param); });

TEST_F(PluginFixture, RunAndTheWorkersAnswersAllocateNothing)
{
    {
        // Proves that the counter sees an allocation; otherwise the zero expected at the end would
        // also come from a counter that never counts.
        const std::size_t before = allocationsCounted();
        CountingAllocations counting;
        delete new int(1);
        ASSERT_EQ(allocationsCounted(), before + 1) << "the test's operator new is not the one called";
    }
    LilvTestHost host;
    ASSERT_TRUE(host.instantiated());
    host.queueSong(0, song_.string());
    host.queueGet(10);
    host.runBlock(kBlock, true);
    host.runBlock(kBlock, true);
    HostPosition p;
    p.beatsPerMinute = 150;
    host.queuePosition(3, p);
    runTo(host, 200000, true);
    host.setTake(3);
    runTo(
        host, 300000,
        [&](std::uint32_t at) {
            host.queuePosition(at, {1, 1, 4, 4, 150, 1});
        },
        true);
    runTo(
        host, 400000,
        [&](std::uint32_t at) {
            host.queuePosition(at, {1, 1, 4, 4, 150, 0});
        },
        true);
    runTo(host, 500000, true);

    // Without any MIDI the run would have skipped the playing paths, and a count of zero would say
    // little.
    EXPECT_FALSE(host.midi().empty());
    EXPECT_EQ(host.allocationsInRun(), 0u);
}

TEST_F(PluginFixture, StateSavedAndRestoredGivesTheSameSongAndTake)
{
    const MidoTake take3 = midoTake(song_, 3, scratch_.path());
    const std::string dir = (scratch_.path() / "session").string();
    {
        // This host is destroyed before the next one is made, so the song and take can reach the
        // second only through the saved directory.
        LilvTestHost host;
        ASSERT_TRUE(host.instantiated());
        host.queueSong(0, song_.string());
        host.setTake(3);
        host.runBlock(kBlock);
        host.settle();
        host.saveState(dir);
    }
    LilvTestHost host;
    ASSERT_TRUE(host.restoreState(dir));
    host.runBlock(kBlock); // the song read
    host.runBlock(kBlock); // its take made
    host.queueGet(0);
    HostPosition p;
    p.beatsPerMinute = 150;
    host.queuePosition(0, p);
    const std::uint64_t start = host.frame();
    runTo(host, start + framesOf(12, 150));

    EXPECT_TRUE(host.log().empty()) << host.log().front();
    ASSERT_EQ(host.songReplies().size(), 1u);
    // The host may keep a link to the song beside its state.
    EXPECT_TRUE(std::filesystem::equivalent(host.songReplies().front(), song_)) << host.songReplies().front();
    ExpectedMidi expected;
    expected.play(take3, start, 0, 150, start, host.frame());
    expectSameMidi(host.midi(), expected.events());
}

TEST_F(PluginFixture, ASongThatCannotBeReadIsLoggedAndLeavesThePlugInSilent)
{
    LilvTestHost host;
    ASSERT_TRUE(host.instantiated());
    host.queueSong(0, song_.string());
    host.runBlock(kBlock);
    host.settle();
    HostPosition p;
    host.queuePosition(0, p);
    runTo(host, 48000);
    // The song must have sounded first, or the silence checked at the end would prove nothing
    // about the failed load.
    ASSERT_FALSE(host.midi().empty());

    const std::string missing = (scratch_.path() / "gone.skd").string();
    host.queueSong(0, missing);
    host.runBlock(kBlock);
    host.runBlock(kBlock); // the note-offs of what sounded
    // Cleared only after the old song's note-offs, which would otherwise count as output of the
    // missing song.
    host.clearMidi();
    runTo(host, 96000);

    ASSERT_EQ(host.log().size(), 1u);
    EXPECT_NE(host.log().front().find("cannot play " + missing), std::string::npos) << host.log().front();
    EXPECT_TRUE(host.midi().empty());
}

TEST_F(PluginFixture, AFullOutputBufferDropsEventsAndIsNeverOverrun)
{
    // Room for two MIDI events a block (16 + 8 bytes each, after the
    // sequence's 8), at a tempo that puts several in most blocks.
    LilvTestHost host(kRate, 8 + 2 * 24 + 7);
    ASSERT_TRUE(host.instantiated());
    host.queueSong(0, song_.string());
    host.runBlock(kBlock);
    host.settle();
    HostPosition p;
    // At 960 bpm a quarter lasts 3,000 frames, so a block of 256 spans about a twelfth of one.
    p.beatsPerMinute = 960;
    host.queuePosition(0, p);
    runTo(host, 200000);

    // Events are dropped here, so the test asks only that some came through and that the limit
    // held, not for an exact sequence.
    EXPECT_FALSE(host.midi().empty());
    EXPECT_LE(host.largestOutput(), 8u + 2 * 24);
}

} // namespace
} // namespace stochord::test
