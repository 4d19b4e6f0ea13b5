#include "model/WeightTable.h"

#include <algorithm>

namespace stochord {

namespace {
const WeightEntry kNoEntry{};

bool fromLess(const WeightEntry& a, const WeightEntry& b)
{
    return a.from < b.from;
}
} // namespace

WeightTable::WeightTable(std::size_t initialRoom)
{
    entries_.reserve(initialRoom);
}

const WeightEntry& WeightTable::at(std::size_t index) const
{
    return index < entries_.size() ? entries_[index] : kNoEntry;
}

void WeightTable::add(const WeightEntry& entry)
{
    // upper_bound lands after every entry with an equal `from`: the end of its run.
    entries_.insert(std::upper_bound(entries_.begin(), entries_.end(), entry, fromLess), entry);
}

void WeightTable::addAll(std::vector<WeightEntry> entries)
{
    // A stable sort keeps the given order within a run; the stable merge puts
    // entries already here before new ones of the same `from`. Tables read
    // from a song file come in order already: a check costs less than a sort.
    if (!std::is_sorted(entries.begin(), entries.end(), fromLess))
        std::stable_sort(entries.begin(), entries.end(), fromLess);
    if (entries_.empty()) {
        entries_ = std::move(entries);
        return;
    }
    const auto middle = static_cast<std::ptrdiff_t>(entries_.size());
    entries_.insert(entries_.end(), entries.begin(), entries.end());
    std::inplace_merge(entries_.begin(), entries_.begin() + middle, entries_.end(), fromLess);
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
