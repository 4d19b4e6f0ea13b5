/*
 * Keeps takes in a deque with their sizes in a parallel one, so that the oldest can go from the
 * front while the total stays exact. Both deques must be pushed and popped together.
 */
#include "take/TakeHistory.h"

namespace stochord {

namespace {

std::size_t tableBytes(const WeightTable& table)
{
    return table.entries().capacity() * sizeof(WeightEntry);
}

} // namespace

std::size_t TakeRecord::memoryBytes() const
{
    std::size_t bytes = sizeof(TakeRecord) + midi.capacity() + kept.capacity() * sizeof(Kept);
    bytes += tracks.tracks().capacity() * sizeof(Track);
    for (const Track& track : tracks.tracks())
        bytes += tableBytes(track.noteTable) + tableBytes(track.rhythmTable);
    return bytes;
}

const TakeRecord& TakeHistory::add(TakeRecord record)
{
    // A string grown while reading may hold far more than its bytes.
    record.midi.shrink_to_fit();
    // Measured once and stored: eviction subtracts the very number that was added, so the total
    // cannot drift.
    const std::size_t bytes = record.memoryBytes();
    records_.push_back(std::move(record));
    sizes_.push_back(bytes);
    total_ += bytes;
    // With a budget of 100 and a kept take of 60, adding one of 50 makes 110, so the first goes
    // and 50 remains.
    while (records_.size() > 1 && total_ > budget_) {
        total_ -= sizes_.front();
        sizes_.pop_front();
        records_.pop_front();
        ++evicted_;
    }
    // Eviction shifts positions, so the current one is set only after it.
    current_ = records_.size() - 1;
    return records_.back();
}

const TakeRecord* TakeHistory::find(unsigned number) const
{
    for (const TakeRecord& record : records_)
        if (record.number == number)
            return &record;
    return nullptr;
}

bool TakeHistory::step(long steps)
{
    if (!current_)
        return false;
    // Signed arithmetic lets a step of -1 from position 0 give -1, which is refused, rather than
    // wrap round.
    const long target = static_cast<long>(*current_) + steps;
    if (target < 0 || target >= static_cast<long>(records_.size()))
        return false;
    current_ = static_cast<std::size_t>(target);
    return true;
}

bool TakeHistory::select(std::size_t position)
{
    if (position >= records_.size())
        return false;
    current_ = position;
    return true;
}

} // namespace stochord
