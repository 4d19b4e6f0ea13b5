#include "generator/FastRemainder.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace stochord {
namespace {

constexpr std::uint32_t kValues = 32768;

// Every 16-bit divisor with every value the random source gives (0..32767),
// against the division. The expected remainder counts up instead of dividing,
// so the check runs in seconds (this file is compiled optimised, also in the
// debug build).
TEST(FastRemainder, Of_EqualsTheRemainderOfTheDivisionForEveryDivisorAndRandomValue)
{
    std::uint32_t firstBadDivisor = 0;
    std::uint32_t firstBadValue = 0;
    for (std::uint32_t divisor = 1; divisor <= 0xFFFF && firstBadDivisor == 0; ++divisor) {
        const FastRemainder reduce(static_cast<std::uint16_t>(divisor));
        std::uint32_t mismatches = 0;
        for (std::uint32_t start = 0; start < kValues; start += divisor) {
            const std::uint32_t end = std::min<std::uint32_t>(start + divisor, kValues);
            for (std::uint32_t value = start; value < end; ++value)
                mismatches += reduce.of(static_cast<std::uint16_t>(value)) != value - start;
        }
        if (mismatches != 0) {
            firstBadDivisor = divisor;
            for (std::uint32_t value = 0; value < kValues && firstBadValue == 0; ++value)
                if (reduce.of(static_cast<std::uint16_t>(value)) != value % divisor)
                    firstBadValue = value;
        }
    }
    EXPECT_EQ(firstBadDivisor, 0u) << "first wrong: " << firstBadValue << " % " << firstBadDivisor;
}

// Values past the random source's range hold too (see the header).
TEST(FastRemainder, Of_WorkedValues)
{
    struct Case {
        std::uint16_t value;
        std::uint16_t divisor;
        std::uint32_t remainder;
    };
    const Case cases[] = {
        {0, 1, 0},
        {32767, 1, 0},
        {32767, 1225, 917},
        {32767, 32767, 0},
        {32767, 32768, 32767},
        {65535, 65535, 0},
        {65534, 65535, 65534},
        {41, 0, 41}, // 0: left as it is
    };
    for (const auto& c : cases)
        EXPECT_EQ(FastRemainder(c.divisor).of(c.value), c.remainder) << c.value << " % " << c.divisor;
}

} // namespace
} // namespace stochord
