#include "model/WeightTable.h"

#include <algorithm>

namespace stochord {

namespace {
const WeightEntry kNoEntry{};

bool fromLess(const WeightEntry& a, const WeightEntry& b) { return a.from < b.from; }
} // namespace

WeightTable::WeightTable(std::size_t initialRoom) { entries_.reserve(initialRoom); }

const WeightEntry& WeightTable::at(std::size_t index) const
{
    return index < entries_.size() ? entries_[index] : kNoEntry;
}

void WeightTable::add(const WeightEntry& entry)
{
    // upper_bound lands after every entry with an equal `from`: the end of its run.
    entries_.insert(std::upper_bound(entries_.begin(), entries_.end(), entry, fromLess), entry);
}

void WeightTable::removeAt(std::size_t index)
{
    if (index < entries_.size())
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
}

Run WeightTable::run(std::uint8_t from) const
{
    const WeightEntry key{from, 0, 0};
    const auto [lo, hi] = std::equal_range(entries_.begin(), entries_.end(), key, fromLess);
    return {static_cast<std::size_t>(lo - entries_.begin()), static_cast<std::size_t>(hi - entries_.begin())};
}

} // namespace stochord
