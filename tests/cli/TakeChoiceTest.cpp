// A take held in memory up to a bound: the bound is the largest file that is
// held whole, not a size near it.
#include "cli/TakeChoice.h"

#include "tests/support/core/FourTrackSong.h"

#include <gtest/gtest.h>

namespace stochord::cli {
namespace {

TEST(TakeChoice, BoundedTake_HoldsAFileOfExactlyTheBound_AndRefusesOneByteLess)
{
    const struct {
        SongMode mode;
        TakeChoice choice;
    } cases[] = {
        {SongMode::ModeRandom, {}},
        {SongMode::ModeConditional, {.draws = 7, .take = 3}},
    };
    for (const auto& c : cases) {
        const SongState song = test::fourTrackSong(c.mode);
        const std::string whole = takeMidi(song, c.choice);
        SCOPED_TRACE(whole.size());
        ASSERT_GT(whole.size(), 100u);

        const auto exact = boundedTakeMidi(song, c.choice, whole.size());
        ASSERT_TRUE(exact.has_value());
        EXPECT_TRUE(*exact == whole);
        EXPECT_FALSE(boundedTakeMidi(song, c.choice, whole.size() - 1).has_value());
    }
}

} // namespace
} // namespace stochord::cli
