/*
 * Keeps whole copies of the song's tracks and mode in states_, with position_ marking the one the
 * song stands at. record cuts off the states beyond position_ and appends a new one; undo and redo
 * only move position_ and copy that state back through moveTo. Single states are removed through
 * eraseAt, which keeps bytes_ and saved_ in step but leaves position_ to its callers.
 */
#include "model/SongHistory.h"

#include <utility>

namespace stochord {

namespace {

const std::string kNoName;

} // namespace

SongHistory::SongHistory()
{
    reset(SongState{});
}

std::size_t SongHistory::bytesOf(const SongSnapshot& state)
{
    std::size_t bytes = sizeof(SongSnapshot);
    // Counts table entries in use, not reserved room or step names, so the budget is an estimate.
    for (const Track& track : state.tracks.tracks()) {
        bytes += sizeof(Track) + (track.noteTable.count() + track.rhythmTable.count()) * sizeof(WeightEntry);
    }
    return bytes;
}

void SongHistory::reset(const SongState& song)
{
    states_.clear();
    State first{SongSnapshot::of(song), {}, 0};
    first.bytes = bytesOf(first.song);
    bytes_ = first.bytes;
    states_.push_back(std::move(first));
    position_ = 0;
    saved_.reset();
    if (!song.modified)
        saved_ = 0;
}

bool SongHistory::record(SongState& song, std::string name)
{
    SongSnapshot now = SongSnapshot::of(song);
    // Compared before the redo states are dropped, so an action that changed nothing leaves redo
    // available.
    if (now == states_[position_].song)
        return false;
    // Erasing from the back leaves position_ valid. If the saved state is among those dropped,
    // eraseAt clears saved_.
    while (states_.size() > position_ + 1)
        eraseAt(states_.size() - 1);
    State step{std::move(now), std::move(name), 0};
    step.bytes = bytesOf(step.song);
    bytes_ += step.bytes;
    states_.push_back(std::move(step));
    position_ = states_.size() - 1;
    song.modified = true;
    // position_ is the last index here, so stopping at 0 keeps the new state even when it alone
    // exceeds the budget.
    while (position_ > 0 && (states_.size() > kStepLimit || bytes_ > kByteBudget))
        dropOldest();
    return true;
}

void SongHistory::amendMode(SongState& song)
{
    State& current = states_[position_];
    current.song.mode = song.mode;
    if (position_ > 0 && current.song == states_[position_ - 1].song) {
        // The step did nothing once the mode is given back (a mode chosen
        // for an empty song that got no tracks).
        eraseAt(position_);
        // Must follow eraseAt, which needs index <= position_ to move a saved mark onto the equal
        // state before it.
        --position_;
    }
    // An empty saved_ differs from every position, so the song then counts as modified.
    song.modified = saved_ != position_;
}

void SongHistory::markSaved()
{
    saved_ = position_;
}

const std::string& SongHistory::undoName() const
{
    // A state's name is the step that led to it, so undo reads the current state's name and redo
    // the next one's.
    return canUndo() ? states_[position_].name : kNoName;
}

const std::string& SongHistory::redoName() const
{
    return canRedo() ? states_[position_ + 1].name : kNoName;
}

const SongSnapshot* SongHistory::undoTarget() const
{
    return canUndo() ? &states_[position_ - 1].song : nullptr;
}

const SongSnapshot* SongHistory::redoTarget() const
{
    return canRedo() ? &states_[position_ + 1].song : nullptr;
}

bool SongHistory::undo(SongState& song)
{
    if (!canUndo())
        return false;
    moveTo(position_ - 1, song);
    return true;
}

bool SongHistory::redo(SongState& song)
{
    if (!canRedo())
        return false;
    moveTo(position_ + 1, song);
    return true;
}

void SongHistory::moveTo(std::size_t position, SongState& song)
{
    position_ = position;
    const SongSnapshot& state = states_[position_].song;
    song.tracks = state.tracks;
    song.mode = state.mode;
    song.modified = saved_ != position_;
}

void SongHistory::dropOldest()
{
    eraseAt(0);
    --position_;
}

void SongHistory::eraseAt(std::size_t index)
{
    bytes_ -= states_[index].bytes;
    if (saved_) {
        if (*saved_ == index) {
            // An erased state that stays in the history is one equal to the
            // state before it (amendMode); otherwise the saved song is gone.
            if (index > 0 && index <= position_ && states_[index].song == states_[index - 1].song)
                saved_ = index - 1;
            else
                saved_.reset();
        } else if (*saved_ > index) {
            // Later states move down by one: when state 0 goes, a saved position of 5 becomes 4.
            --*saved_;
        }
    }
    states_.erase(states_.begin() + static_cast<std::ptrdiff_t>(index));
}

} // namespace stochord
