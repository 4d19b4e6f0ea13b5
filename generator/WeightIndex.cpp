/*
 * Turns a weight table into running sums and, as far as a byte budget allows, direct tables from
 * reduced random number to chosen entry. The constructor forms one run per `from` value, or a
 * single run over everything, and then has the direct tables built. A run whose `lookup` stays
 * null is searched through its sums when drawn from.
 */
#include "generator/WeightIndex.h"

#include <algorithm>
#include <cstring>

namespace stochord {

WeightIndex::WeightIndex(const WeightTable& table, bool conditional, std::size_t lookupBudget)
    : conditional_(conditional)
{
    const auto& entries = table.entries();
    sums_.resize(entries.size());
    to_.resize(entries.size());
    const auto count = static_cast<std::uint32_t>(entries.size());

    std::uint64_t sum = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Equal `from` values must be adjacent in the table: one that came back later would
        // restart its run and lose the earlier entries.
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
            // Set again at each entry, so the run's last sum stands; a sum of 65536 becomes 0 and
            // the run draws nothing.
            run.reduce = FastRemainder(static_cast<std::uint16_t>(sum));
        }
    }
    if (!conditional_)
        all_ = {0, count, FastRemainder(static_cast<std::uint16_t>(sum)), nullptr};
    buildLookups(lookupBudget);
}

void WeightIndex::buildLookups(std::size_t budget)
{
    // No random value reaches a threshold past kRandomValues.
    const auto span = [](const Candidates& c) {
        return std::min<std::uint32_t>(c.reduce.divisor(), kRandomValues);
    };
    std::vector<Candidates*> chosen;
    std::size_t bytes = 0;
    const auto consider = [&](Candidates& c) {
        // `bytes` never passes `budget`, so the subtraction cannot wrap. A run too large is
        // skipped, and a smaller later one may still fit.
        if (span(c) > 0 && span(c) <= budget - bytes) {
            chosen.push_back(&c);
            bytes += span(c);
        }
    };
    if (conditional_) {
        for (auto& run : runs_)
            consider(run);
    } else {
        consider(all_);
    }

    lookups_ = std::make_unique_for_overwrite<std::uint8_t[]>(bytes);
    lookupBytes_ = bytes;
    std::uint8_t* next = lookups_.get();
    for (Candidates* c : chosen) {
        const std::uint32_t size = span(*c);
        std::uint32_t filled = 0;
        for (std::uint32_t i = c->first; i < c->last && filled < size; ++i) {
            // Weights 2, 0, 3 give sums 2, 2, 5: bytes 0..1 take the first entry, 2..4 the third,
            // and the zero weight gets none.
            const auto reach = static_cast<std::uint32_t>(std::min<std::uint64_t>(sums_[i], size));
            if (reach > filled) {
                std::fill(next + filled, next + reach, to_[i]);
                filled = reach;
            }
        }
        c->lookup = next;
        next += size;
    }
}

bool WeightIndex::fillValueTable(std::uint8_t* table) const
{
    if (conditional_ || all_.lookup == nullptr)
        return false;
    // A value below the total is its own threshold; above it the reduction
    // repeats the lookup every `total` values, so what is filled is copied
    // on, doubling, each copy starting at a multiple of the total.
    const std::size_t period = std::min<std::size_t>(all_.reduce.divisor(), kRandomValues);
    std::memcpy(table, all_.lookup, period);
    for (std::size_t filled = period; filled < kRandomValues;) {
        const std::size_t size = std::min(filled, kRandomValues - filled);
        std::memcpy(table + filled, table, size);
        filled += size;
    }
    return true;
}

} // namespace stochord
