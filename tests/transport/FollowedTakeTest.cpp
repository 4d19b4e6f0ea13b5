/*
 * Checks how a MIDI file becomes a list of events placed in quarter notes, and how a host's
 * position in bars and beats becomes the same unit. With both in quarters, a take can be searched
 * by position without regard to its tick division. The expected values are worked out by hand.
 */
#include "transport/FollowedTake.h"
#include "transport/TransportPosition.h"

#include "FollowerFixtures.h"

#include <gtest/gtest.h>

namespace stochord::test {
namespace {

TEST(FollowedTake, PlacesEveryEventInQuartersAndKnowsItsChannels)
{
    // The events fall on ticks 0, 60, 90 and 120, which at 120 to the quarter are 0, 0.5, 0.75 and
    // 1.
    const FollowedTake take = followedTake({{0, 60, 0, 60}, {90, 30, 9, 36}});

    ASSERT_EQ(take.events().size(), 4u);
    EXPECT_EQ(take.division(), 120);
    // One bit per channel, so channels 0 and 9 give 0x201.
    EXPECT_EQ(take.channels(), (1u << 0) | (1u << 9));
    const double quarters[] = {0, 0.5, 0.75, 1.0};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(take.events()[i].quarters, quarters[i]) << i;
    EXPECT_DOUBLE_EQ(take.lastQuarters(), 1.0);
    // An event exactly at the position is included. Past the last event the answer is the number
    // of events, as an end index.
    EXPECT_EQ(take.firstAtOrAfter(0.5), 1u);
    EXPECT_EQ(take.firstAtOrAfter(0.6), 2u);
    EXPECT_EQ(take.firstAtOrAfter(2), 4u);
}

TEST(FollowedTake, RefusesBytesThatAreNoMidiFile)
{
    std::string reason;
    for (const std::string& bytes : {std::string(), std::string("MThd"), std::string(64, 'x')}) {
        EXPECT_FALSE(FollowedTake::fromMidi(bytes, &reason).has_value());
        EXPECT_EQ(reason, "The MIDI file cannot be read.");
    }
    // The reason is optional: a null pointer must be accepted and the bytes still refused.
    EXPECT_FALSE(FollowedTake::fromMidi("", nullptr).has_value());
}

TEST(TransportPosition, BarsBeatsAndTempoBecomeQuarters)
{
    struct Case {
        double bar, beat, tickFraction, beatsPerBar, beatType, quarters;
    };
    // Bars and beats count from 1, and a beat is 4 / beatType quarters. Bar 3 beat 2.5 in 4/4 is 2
    // * 4 + 1 + 0.5 = 9.5 quarters; bar 2 in 6/8 is 6 beats of half a quarter, so 3.
    const Case cases[] = {
        {1, 1, 0, 4, 4, 0},   {2, 1, 0, 4, 4, 4}, {3, 2, 0.5, 4, 4, 9.5},   {2, 1, 0, 6, 8, 3},
        {1, 4, 0, 6, 8, 1.5}, {2, 1, 0, 3, 2, 6}, {1, 1, 0.25, 4, 4, 0.25},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(quartersFromBarBeat(c.bar, c.beat, c.tickFraction, c.beatsPerBar, c.beatType),
                         c.quarters)
            << c.bar << ":" << c.beat << " in " << c.beatsPerBar << "/" << c.beatType;

    // The tempo counts beats of the metre's own type: 120 eighths a minute are 2 a second, which
    // is 1 quarter.
    EXPECT_DOUBLE_EQ(quartersPerSecond(120, 4), 2);
    EXPECT_DOUBLE_EQ(quartersPerSecond(120, 8), 1);
    EXPECT_DOUBLE_EQ(quartersPerSecond(90, 2), 3);
}

} // namespace
} // namespace stochord::test
