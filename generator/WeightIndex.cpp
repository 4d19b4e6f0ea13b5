#include "generator/WeightIndex.h"

#include <algorithm>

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
    // The first candidate whose running sum reaches the threshold. The 16-bit
    // total never exceeds the true sum, so one is always found.
    const auto begin = sums_.begin() + candidates.first;
    const auto end = sums_.begin() + candidates.last;
    const auto hit = std::lower_bound(begin, end, threshold);
    return to_[static_cast<std::size_t>(hit - sums_.begin())];
}

} // namespace stochord
