// MIDI clock cycle by cycle: pulses at the position's pace on the frames the
// take's events would get, Start or Song Position Pointer and Continue, Stop.
#include "playback/ports/MidiClock.h"
#include "playback/ports/CycleEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stochord::test {
namespace {

constexpr double kRate = 48000;

// "frame:hex" for each message of a cycle, "0:fa" and the like.
std::vector<std::string> written(const CycleEvents& events)
{
    std::vector<std::string> all;
    for (const auto& m : events.messages()) {
        std::string text = std::to_string(m.frame) + ":";
        for (int i = 0; i < m.size; ++i) {
            static const char* digits = "0123456789abcdef";
            text += std::string(i ? " " : "") + digits[m.bytes[i] >> 4] + digits[m.bytes[i] & 15];
        }
        all.push_back(text);
    }
    return all;
}

TransportPosition rolling(double quarters, double quartersPerSecond = 2)
{
    return {true, quarters, quartersPerSecond};
}

TEST(MidiClock, FromTheBeginning_StartWithTheFirstPulse_ThenOneEveryTwentyFourthOfAQuarter)
{
    // 120 bpm at 48 kHz: a pulse every 1000 frames.
    MidiClock clock;
    CycleEvents out;
    clock.cycle(rolling(0), false, 2500, kRate, out);
    EXPECT_EQ(written(out), (std::vector<std::string>{"0:fa", "0:f8", "1000:f8", "2000:f8"}));
    out.clear();
    // The next cycle goes on where that one ended, without a second Start.
    clock.cycle(rolling(2500 * 2 / kRate), false, 2500, kRate, out);
    EXPECT_EQ(written(out), (std::vector<std::string>{"500:f8", "1500:f8"}));
    out.clear();
    // At 150 bpm (2.5 quarters a second) the pulses come every 800 frames.
    clock.cycle(rolling(5000 * 2 / kRate, 2.5), false, 2000, kRate, out);
    EXPECT_EQ(written(out), (std::vector<std::string>{"0:f8", "800:f8", "1600:f8"}));
    EXPECT_EQ(clock.nextPulse(), 8);
}

TEST(MidiClock, StoppedAndRelocated_StopOnce_ThenThePointerAndContinueOnTheNextSixteenth)
{
    MidiClock clock;
    CycleEvents out;
    clock.cycle(rolling(0), false, 1000, kRate, out);
    out.clear();

    // The transport stops: one Stop, nothing while it stays stopped.
    clock.cycle({false, 0.04, 2}, false, 1000, kRate, out);
    clock.cycle({false, 0.04, 2}, false, 1000, kRate, out);
    EXPECT_EQ(written(out), (std::vector<std::string>{"0:fc"}));
    out.clear();

    struct Case {
        const char* what;
        double quarters;
        bool jumped;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // Rolls again from where it stopped: sixteenth 1 (0x01) lies 0.21 quarter on.
        {"rolls on", 0.04, false, {"0:f2 01 00", "5040:fb", "5040:f8"}},
        // Located while rolling: stopped first; sixteenth 41 = quarter 10.25.
        {"located", 10.03, true, {"0:fc", "0:f2 29 00", "5280:fb", "5280:f8"}},
        // Back to the start: Start again, no pointer.
        {"back to the start", 0, true, {"0:fc", "0:fa", "0:f8"}},
        // Far on: the pointer's two seven-bit halves (4000 = 0x1f 0x20).
        {"far on", 1000, true, {"0:fc", "0:f2 20 1f", "0:fb", "0:f8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clock.cycle(rolling(c.quarters), c.jumped, 6000, kRate, out);
        std::vector<std::string> got = written(out);
        got.resize(std::min(got.size(), c.expected.size()));
        EXPECT_EQ(got, c.expected);
        out.clear();
    }
    clock.stop(17, out);
    clock.stop(18, out);
    EXPECT_EQ(written(out), (std::vector<std::string>{"17:fc"}));
}

TEST(CycleEvents, Merge_KeepsFrameOrder_TheFirstSourceFirstAtOneFrame)
{
    CycleEvents clock;
    CycleEvents take;
    const std::uint8_t pulse = 0xF8;
    const std::uint8_t note[] = {0x90, 60, 100};
    clock.write(0, &pulse, 1);
    clock.write(100, &pulse, 1);
    take.write(0, note, 3);
    take.write(50, note, 3);
    take.write(100, note, 3);
    CycleEvents port;
    CycleEvents::merge(clock, take, port);
    EXPECT_EQ(written(port),
              (std::vector<std::string>{"0:f8", "0:90 3c 64", "50:90 3c 64", "100:f8", "100:90 3c 64"}));
    EXPECT_TRUE(clock.messages().empty());
    EXPECT_TRUE(take.messages().empty());
}

} // namespace
} // namespace stochord::test
