#pragma once

#include <cstdint>

namespace stochord {

// The program's one pseudo-random source: a linear congruential generator that
// starts from state 1 and is never seeded from the clock, so the same actions
// after start-up always give the same songs.
class RandomSource {
public:
    static constexpr std::uint32_t kStartState = 1;
    static constexpr std::uint32_t kMultiplier = 22695477u;
    static constexpr std::uint32_t kIncrement = 1u;

    // 0..32767: bits 16..30 of the advanced state.
    std::uint16_t Next()
    {
        state_ = state_ * kMultiplier + kIncrement;
        ++draws_;
        return static_cast<std::uint16_t>((state_ >> 16) & 0x7FFFu);
    }

    // Two draws at once, as two calls of Next() would give them; the second
    // is stepped straight from the state the first starts from, so that
    // neither waits for the other.
    struct Pair {
        std::uint16_t first;
        std::uint16_t second;
    };
    Pair NextPair()
    {
        const std::uint32_t one = state_ * kMultiplier + kIncrement;
        state_ = state_ * kTwoStepMultiplier + kTwoStepIncrement;
        draws_ += 2;
        return {static_cast<std::uint16_t>((one >> 16) & 0x7FFFu),
                static_cast<std::uint16_t>((state_ >> 16) & 0x7FFFu)};
    }

    // After a seed the source stands where `draws()` values from the start-up
    // state would have brought it: every state lies on the generator's one
    // cycle of 2^32 states, so a seed is a jump along that cycle.
    void Seed(std::uint16_t seed)
    {
        state_ = seed;
        draws_ = distanceFromStart(seed);
    }

    std::uint32_t state() const { return state_; }

    // How many values a fresh source must draw to reach the current state, so
    // that `stochord-cli --draws` can stand where the program stood. Counted
    // modulo the cycle length 2^32.
    std::uint32_t draws() const { return draws_; }

    // Moves on by `count` draws in about 32 steps instead of `count`.
    void Skip(std::uint32_t count)
    {
        std::uint32_t multiplier = kMultiplier;
        std::uint32_t increment = kIncrement;
        for (std::uint32_t rest = count; rest != 0; rest >>= 1) {
            if ((rest & 1u) != 0)
                state_ = state_ * multiplier + increment;
            increment = (multiplier + 1u) * increment;
            multiplier *= multiplier;
        }
        draws_ += count;
    }

    // The number of draws from the start-up state to `target`. The low k+1
    // bits of the state repeat every 2^(k+1) draws and a jump of 2^k draws
    // flips bit k, so the distance is found one bit at a time.
    static std::uint32_t distanceFromStart(std::uint32_t target)
    {
        std::uint32_t state = kStartState;
        std::uint32_t multiplier = kMultiplier;
        std::uint32_t increment = kIncrement;
        std::uint32_t distance = 0;
        for (unsigned bit = 0; bit < 32; ++bit) {
            const std::uint32_t mask = 1u << bit;
            if (((state ^ target) & mask) != 0) {
                state = state * multiplier + increment;
                distance |= mask;
            }
            increment = (multiplier + 1u) * increment;
            multiplier *= multiplier;
        }
        return distance;
    }

private:
    // Two steps as one: (s * m + i) * m + i = s * m^2 + (m + 1) * i, modulo 2^32.
    static constexpr std::uint32_t kTwoStepMultiplier = kMultiplier * kMultiplier;
    static constexpr std::uint32_t kTwoStepIncrement = (kMultiplier + 1u) * kIncrement;

    std::uint32_t state_ = kStartState;
    std::uint32_t draws_ = 0;
};

} // namespace stochord
