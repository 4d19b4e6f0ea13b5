#pragma once

#include <cstdint>

namespace stochord {

// value % divisor for 16-bit values and divisors by two multiplications
// instead of a division: the weighted draw reduces every random number by a
// divisor that stays fixed for a whole run of draws.
//
// With m = ceil(2^32 / d) = (2^32 + e) / d, 0 <= e < d, write v = q*d + s.
// Then v*m / 2^32 = q + (s + v*e / 2^32) / d, and v*e < 2^16 * 2^16 keeps
// s + v*e / 2^32 below d, so floor(v*m / 2^32) is exactly q. The tests check
// every pair besides.
class FastRemainder {
public:
    static constexpr std::uint64_t kOne = std::uint64_t{1} << 32;

    constexpr FastRemainder() = default;

    // A divisor of 0 (which the draw never uses) leaves every value as it is.
    explicit constexpr FastRemainder(std::uint16_t divisor)
        : divisor_(divisor), magic_(divisor == 0 ? 0 : (kOne + divisor - 1) / divisor)
    {
    }

    constexpr std::uint32_t of(std::uint16_t value) const
    {
        const auto quotient = static_cast<std::uint32_t>((value * magic_) >> 32);
        return value - quotient * divisor_;
    }

    constexpr std::uint16_t divisor() const { return divisor_; }

private:
    std::uint16_t divisor_ = 0;
    std::uint64_t magic_ = 0;
};

} // namespace stochord
