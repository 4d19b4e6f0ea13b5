#pragma once

#include "model/TrackTable.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace stochord {

// One take as the history keeps it: the very bytes of its MIDI file, the
// song's tracks it was drawn from, and what reproduces it.
struct TakeRecord {
    unsigned number = 0;     // 1 = the first take since start-up
    std::uint32_t draws = 0; // the random source's draws before it: --draws
    std::chrono::system_clock::time_point time{};
    std::string midi;
    TrackTable tracks;
    std::size_t notes = 0;
    // The tracks (indices from 0) this take wrote as an earlier take wrote them,
    // with the number of the take each came from.
    struct Kept {
        std::size_t track = 0;
        unsigned fromTake = 0;
        friend bool operator==(const Kept&, const Kept&) = default;
    };
    std::vector<Kept> kept;

    // What the record holds in memory, its bytes and tables counted as allocated.
    std::size_t memoryBytes() const;
};

// Every take since start-up, newest last, within a memory budget: when a new
// take brings the total over it, the oldest go first, but the newest take is
// always kept whatever its size. One of the takes is the current one (the one
// shown); a new take becomes current.
class TakeHistory {
public:
    // Room for the last 100 takes even of the 1.6 million-note benchmark song
    // (9.6 MB a take); of ordinary songs, thousands.
    static constexpr std::size_t kDefaultBudget = std::size_t{1024} * 1024 * 1024;

    explicit TakeHistory(std::size_t budgetBytes = kDefaultBudget) : budget_(budgetBytes) {}

    // Adds the take as the newest and makes it current; the oldest go while
    // the total is over the budget. Returns the record as kept.
    const TakeRecord& add(TakeRecord record);

    std::size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    // Position 0 is the oldest kept take.
    const TakeRecord& at(std::size_t position) const { return records_.at(position); }
    // The record with take number `number`, if it is still kept.
    const TakeRecord* find(unsigned number) const;

    std::optional<std::size_t> currentPosition() const { return current_; }
    const TakeRecord* current() const { return current_ ? &records_[*current_] : nullptr; }
    // Moves to the take `steps` positions away (negative: older); false, and no
    // move, when there is none there.
    bool step(long steps);
    bool select(std::size_t position);

    std::size_t memoryBytes() const { return total_; }
    std::size_t budget() const { return budget_; }
    // How many takes went to keep within the budget.
    std::size_t evicted() const { return evicted_; }

private:
    std::deque<TakeRecord> records_;
    std::deque<std::size_t> sizes_;
    std::optional<std::size_t> current_;
    std::size_t budget_;
    std::size_t total_ = 0;
    std::size_t evicted_ = 0;
};

} // namespace stochord
