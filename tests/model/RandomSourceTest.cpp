/*
 * Checks a random source that steps a 32-bit state by a fixed formula and returns 15 bits of each
 * new state. The source also keeps a draw count, its distance from the start-up state, and the
 * tests hold state and count together through single draws, pairs, skips and seeds. Mostly they
 * run two sources side by side, one by the short way and one draw by draw, and compare them.
 */
#include "model/RandomSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace stochord {
namespace {

// Advances the caller's source, so a later call continues where this one stopped.
std::vector<int> drawn(RandomSource& random, int n)
{
    std::vector<int> values;
    for (int i = 0; i < n; ++i)
        values.push_back(random.Next());
    return values;
}

TEST(RandomSource, StartUpStateGivesTheKnownFirstValues)
{
    RandomSource random;

    // The start-up state 1 steps to 22695478, and bits 16 to 30 of that are 346. The value comes
    // from the state after the step, not before it.
    EXPECT_EQ(drawn(random, 5), (std::vector<int>{346, 130, 10982, 1090, 11656}));
}

TEST(RandomSource, SeedSetsTheStateSoTheNextValueFollowsTheFormula)
{
    struct Case {
        std::uint16_t seed;
        std::vector<int> next;
    };
    // Worked by hand from state * 22695477 + 1, bits 16..30.
    const Case cases[] = {
        {1, {346, 130, 10982}},       {0, {0, 346, 130}},                              // state 0 steps to 1
        {346, {21517, 24031, 19326}}, {32767, {9664, 11694}}, {65535, {19674, 22826}}, // the largest seed
    };
    for (const auto& c : cases) {
        RandomSource random;
        // Moves the state off its start-up value first, so that the seed is seen to replace it.
        random.Next();
        random.Seed(c.seed);
        EXPECT_EQ(drawn(random, static_cast<int>(c.next.size())), c.next) << "seed " << c.seed;
    }
}

TEST(RandomSource, ValuesStayIn15BitsOverALongRun)
{
    RandomSource random;
    int highest = 0;
    for (int i = 0; i < 100000; ++i)
        highest = std::max<int>(highest, random.Next());

    // Equality checks both sides: no value exceeds 15 bits, and the largest one does occur.
    EXPECT_EQ(highest, 32767);
}

TEST(RandomSource, DrawsCountsEveryValueAndASkipLandsWhereThatManyDrawsWould)
{
    for (std::uint32_t count : {0u, 1u, 2u, 7u, 1000u, 65537u}) {
        RandomSource skipped;
        skipped.Skip(count);
        RandomSource stepped;
        for (std::uint32_t i = 0; i < count; ++i)
            stepped.Next();
        EXPECT_EQ(skipped.state(), stepped.state()) << count;
        EXPECT_EQ(skipped.draws(), count);
        EXPECT_EQ(stepped.draws(), count);
    }
    RandomSource full;
    // 2^32 - 1 skipped steps and one more draw make the full cycle.
    full.Skip(0xFFFFFFFFu);
    full.Next();
    EXPECT_EQ(full.state(), RandomSource::kStartState) << "one cycle of 2^32 states";
}

// A seed (the presets reseed the program's source) must leave a draw count
// that a fresh source can reproduce by drawing that many values.
TEST(RandomSource, AfterASeedTheDrawCountReproducesTheState)
{
    for (std::uint16_t seed : {std::uint16_t{0}, std::uint16_t{1}, std::uint16_t{2}, std::uint16_t{346},
                               std::uint16_t{12345}, std::uint16_t{32767}, std::uint16_t{65535}}) {
        RandomSource seeded;
        seeded.Next();
        seeded.Seed(seed);
        RandomSource fresh;
        // After a seed the count is the seed's place in the cycle, not the number of draws made.
        // Seed 0 lies one step before the start-up state 1, so its count is 2^32 - 1.
        fresh.Skip(seeded.draws());
        EXPECT_EQ(fresh.state(), seed) << "seed " << seed;
        EXPECT_EQ(drawn(fresh, 4), drawn(seeded, 4)) << "seed " << seed;
    }
    RandomSource start;
    start.Seed(1);
    EXPECT_EQ(start.draws(), 0u) << "state 1 is the start-up state";
}

TEST(RandomSource, APairIsTwoDrawsInTurn)
{
    // From the start-up state, from seeds that reach every bit of the
    // multiplier's square, and from the state just before the cycle wraps.
    const std::uint32_t skips[] = {0, 1, 65535, 0x7FFFFFFFu, 0xFFFFFFFEu};
    for (const std::uint32_t skip : skips) {
        RandomSource pairs;
        RandomSource singles;
        pairs.Skip(skip);
        singles.Skip(skip);
        // With 0xFFFFFFFE skipped, the first pair passes through state 0 and ends on state 1, so
        // the second pair is 346 and 130, as from a new source.
        for (int i = 0; i < 1000; ++i) {
            const RandomSource::Pair pair = pairs.NextPair();
            const std::uint16_t first = singles.Next();
            const std::uint16_t second = singles.Next();
            ASSERT_EQ(pair.first, first) << "skip " << skip << ", pair " << i;
            ASSERT_EQ(pair.second, second) << "skip " << skip << ", pair " << i;
            // State and count are compared after each pair, so pairs and single draws can be mixed
            // without losing the place in the sequence.
            ASSERT_EQ(pairs.state(), singles.state());
            ASSERT_EQ(pairs.draws(), singles.draws());
        }
    }
}

} // namespace
} // namespace stochord
