#pragma once

#include "model/WeightEntry.h"

#include <cstddef>
#include <vector>

namespace stochord {

// Half-open index range [first, last) of the entries sharing one `from` value.
struct Run {
    std::size_t first = 0;
    std::size_t last = 0;

    bool empty() const { return first == last; }
    std::size_t size() const { return last - first; }
};

// Entries kept in ascending `from` order; entries with equal `from` keep the
// order in which they were added, so every `from` value forms one run.
class WeightTable {
public:
    explicit WeightTable(std::size_t initialRoom = 0);

    std::size_t count() const { return entries_.size(); }

    // An index at or past count() is a caller's fault: it yields a zero entry
    // and never touches memory outside the table.
    const WeightEntry& at(std::size_t index) const;

    // Places the entry after every entry whose `from` is less than or equal to its own.
    void add(const WeightEntry& entry);
    // Adds the entries in the places adding them one after another in this
    // order would give, in O(n log n) whatever their order.
    void addAll(std::vector<WeightEntry> entries);
    void removeAt(std::size_t index);
    void clear() { entries_.clear(); }

    // The run of `from` value v, found by binary search; empty when v has no entries.
    Run run(std::uint8_t from) const;

    const std::vector<WeightEntry>& entries() const { return entries_; }

    friend bool operator==(const WeightTable& a, const WeightTable& b) { return a.entries_ == b.entries_; }

private:
    std::vector<WeightEntry> entries_;
};

// The pitch weights of a track: `to` is a key 0..48.
class NoteTable : public WeightTable {
public:
    static constexpr std::size_t kInitialRoom = 400;
    NoteTable() : WeightTable(kInitialRoom) {}
};

// The note-length weights of a track: `to` is a length code 0..5.
class RhythmTable : public WeightTable {
public:
    static constexpr std::size_t kInitialRoom = 36;
    RhythmTable() : WeightTable(kInitialRoom) {}
};

} // namespace stochord
