#include "model/RandomSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace stochord {
namespace {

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

    EXPECT_EQ(highest, 32767);
}

} // namespace
} // namespace stochord
