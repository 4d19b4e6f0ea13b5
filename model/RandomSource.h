#pragma once

#include <cstdint>

namespace stochord {

// The program's one pseudo-random source: a linear congruential generator that
// starts from state 1 and is never seeded from the clock, so the same actions
// after start-up always give the same songs.
class RandomSource {
public:
    static constexpr std::uint32_t kStartState = 1;

    // 0..32767: bits 16..30 of the advanced state.
    std::uint16_t Next()
    {
        state_ = state_ * 22695477u + 1u;
        return static_cast<std::uint16_t>((state_ >> 16) & 0x7FFFu);
    }

    void Seed(std::uint16_t seed) { state_ = seed; }

    std::uint32_t state() const { return state_; }

private:
    std::uint32_t state_ = kStartState;
};

} // namespace stochord
