#pragma once

#include "generator/FastRemainder.h"
#include "model/RandomSource.h"
#include "model/WeightTable.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace stochord {

// One track table prepared for drawing: the candidates of each `from` value
// (conditional mode) or of the whole table (random mode). A draw reduces one
// random number by the run's 16-bit weight total and looks the entry up in a
// table from threshold to entry (the random numbers are 15 bits, so at most
// 32768 bytes a run); runs left without one, when the lookups would cost more
// than they save, search the running sums instead. Either way it chooses
// exactly the entry the walk in table order would.
class WeightIndex {
public:
    static constexpr std::size_t kUnlimited = std::numeric_limits<std::size_t>::max();

    // `lookupBudget`: the most bytes all lookup tables of this index may take
    // together; runs that do not fit are searched.
    WeightIndex(const WeightTable& table, bool conditional, std::size_t lookupBudget = kUnlimited);

    // The lookup tables point into the index.
    WeightIndex(const WeightIndex&) = delete;
    WeightIndex& operator=(const WeightIndex&) = delete;

    // Draws among the candidates of `current` (every entry in random mode).
    // No candidates or a weight total of 0 (the total is kept in 16 bits) give
    // no value and no call of random.Next(); otherwise the chosen `to`.
    std::optional<std::uint8_t> draw(std::uint16_t current, RandomSource& random) const
    {
        if (conditional_ && current >= runs_.size())
            return std::nullopt; // no `from` is that large
        const auto from = static_cast<std::uint8_t>(current);
        const int value = conditional_ ? drawValue<true>(from, random) : drawValue<false>(from, random);
        if (value == kNoValue)
            return std::nullopt;
        return static_cast<std::uint8_t>(value);
    }

    // The same as a plain number, kNoValue for no value, for the generator's
    // loop (where an optional would go through memory), with the mode fixed
    // at compile time; `conditional` must be the index's own mode.
    static constexpr int kNoValue = -1;
    template <bool conditional> int drawValue(std::uint8_t current, RandomSource& random) const
    {
        const Candidates& candidates = conditional ? runs_[current] : all_;
        if (candidates.reduce.divisor() == 0)
            return kNoValue;
        // The threshold less one: the first candidate whose running sum exceeds it.
        const std::uint32_t below = candidates.reduce.of(random.Next());
        if (candidates.lookup != nullptr)
            return candidates.lookup[below];
        return search(candidates, below);
    }

    bool conditional() const { return conditional_; }

    // RandomSource::Next() gives 0..32767.
    static constexpr std::size_t kRandomValues = 32768;

    // Random mode: fills `table` (kRandomValues bytes) with the `to` each
    // random value chooses, so that a draw is one look-up without the
    // reduction. False, and nothing filled, for an index without a lookup
    // table (conditional mode, a zero total, or none within the budget).
    bool fillValueTable(std::uint8_t* table) const;

    // Bytes taken by lookup tables.
    std::size_t lookupBytes() const { return lookupBytes_; }

private:
    struct Candidates {
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        FastRemainder reduce;                 // by the 16-bit total
        const std::uint8_t* lookup = nullptr; // `to` by threshold - 1
    };

    std::uint8_t search(const Candidates& candidates, std::uint32_t below) const;
    void buildLookups(std::size_t budget);

    bool conditional_;
    Candidates all_;
    std::array<Candidates, 256> runs_{};
    // Running weight sums inside each run; wide, so a total past 65535 still
    // leaves every threshold below the last sum.
    std::vector<std::uint64_t> sums_;
    std::vector<std::uint8_t> to_;
    // Not zeroed first: every byte is filled before it is read.
    std::unique_ptr<std::uint8_t[]> lookups_;
    std::size_t lookupBytes_ = 0;
};

// In the header: the draw loop inlines it, so that the loop makes no call
// and its values stay in registers.
inline std::uint8_t WeightIndex::search(const Candidates& candidates, std::uint32_t below) const
{
    // The first candidate whose running sum passes `below`; the 16-bit total
    // never exceeds the true sum, so there is one. Without branches on the
    // data: the draws are random, so branches would mispredict.
    const std::uint64_t* base = sums_.data() + candidates.first;
    std::size_t length = candidates.last - candidates.first;
    while (length > 1) {
        const std::size_t half = length / 2;
        base += (base[half - 1] <= below) ? half : 0;
        length -= half;
    }
    return to_[static_cast<std::size_t>(base - sums_.data())];
}

} // namespace stochord
