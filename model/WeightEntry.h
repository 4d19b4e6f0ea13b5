#pragma once

#include <cstdint>

namespace stochord {

// One weight of a track's pitch or note-length table. In the random mode `from`
// is kFromNone; in the conditional mode it is the value the transition leaves.
struct WeightEntry {
    static constexpr std::uint8_t kFromNone = 255;

    std::uint8_t from = 0;
    std::uint8_t to = 0;
    std::uint8_t weight = 0;

    friend bool operator==(const WeightEntry&, const WeightEntry&) = default;
};

} // namespace stochord
