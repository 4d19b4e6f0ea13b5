#include "app/EmptySongHint.h"

#include <gtest/gtest.h>

namespace stochord::test {
namespace {

TEST(EmptySongHint, NamesTheMenuItemsAndTheButtonAsTheyStand)
{
    // The words a person finds in the Edit menu and in the Track View.
    EXPECT_EQ(emptySongHint(),
              "No tracks. Edit, Random Probabilities... or Conditional Probabilities..., then Add.");
}

} // namespace
} // namespace stochord::test
