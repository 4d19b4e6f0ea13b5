#pragma once

#include "model/RandomSource.h"
#include "model/WeightTable.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace stochord {

// One track table prepared for drawing: the candidates of each `from` value
// (conditional mode) or of the whole table (random mode) with their running
// weight sums, so that a draw is a binary search instead of a walk from the
// table's start. It chooses exactly the entry the walk in table order would.
class WeightIndex {
public:
    WeightIndex(const WeightTable& table, bool conditional);

    // Draws among the candidates of `current` (every entry in random mode).
    // No candidates or a weight total of 0 (the total is kept in 16 bits) give
    // no value and no call of random.Next(); otherwise the chosen `to`.
    std::optional<std::uint8_t> draw(std::uint16_t current, RandomSource& random) const;

private:
    struct Candidates {
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        std::uint16_t total = 0;
    };

    const Candidates& candidatesOf(std::uint16_t current) const;

    bool conditional_;
    Candidates all_;
    std::array<Candidates, 256> runs_{};
    // Running weight sums inside each run; wide, so a walk past 65535 still ends.
    std::vector<std::uint64_t> sums_;
    std::vector<std::uint8_t> to_;
};

} // namespace stochord
