#include "generator/WeightIndex.h"

namespace stochord {

WeightIndex::WeightIndex(const WeightTable& table, bool conditional) : conditional_(conditional)
{
    const auto& entries = table.entries();
    sums_.resize(entries.size());
    to_.resize(entries.size());
    const auto count = static_cast<std::uint32_t>(entries.size());

    std::uint64_t sum = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (conditional_ && (i == 0 || entries[i].from != entries[i - 1].from)) {
            sum = 0;
            runs_[entries[i].from].first = i;
        }
        sum += entries[i].weight;
        sums_[i] = sum;
        to_[i] = entries[i].to;
        if (conditional_) {
            auto& run = runs_[entries[i].from];
            run.last = i + 1;
            run.total = static_cast<std::uint16_t>(sum);
        }
    }
    if (!conditional_)
        all_ = {0, count, static_cast<std::uint16_t>(sum)};
}

const WeightIndex::Candidates& WeightIndex::candidatesOf(std::uint16_t current) const
{
    static const Candidates kNone{};
    if (!conditional_)
        return all_;
    return current < runs_.size() ? runs_[current] : kNone;
}

std::optional<std::uint8_t> WeightIndex::draw(std::uint16_t current, RandomSource& random) const
{
    const Candidates& candidates = candidatesOf(current);
    if (candidates.total == 0)
        return std::nullopt;
    const std::uint64_t threshold = random.Next() % candidates.total + 1u;
    // The first candidate whose running sum reaches the threshold; the 16-bit
    // total never exceeds the true sum, so there is one. A binary search without
    // branches on the data: the draws are random, so branches would mispredict.
    const std::uint64_t* base = sums_.data() + candidates.first;
    std::size_t length = candidates.last - candidates.first;
    while (length > 1) {
        const std::size_t half = length / 2;
        base = base[half - 1] < threshold ? base + half : base;
        length -= half;
    }
    return to_[static_cast<std::size_t>(base - sums_.data())];
}

} // namespace stochord
