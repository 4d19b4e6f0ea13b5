/*
 * Keeps undo history as a list of whole song snapshots, each stored with the name of the step that
 * led to it. position_ marks the current state: undo and redo move it and copy that snapshot into
 * the song, while a new step cuts off what lies after it. saved_ marks the state last saved, if
 * still known, and the song's modified flag is worked out from the two. A Keep step repeats the
 * snapshot before it and carries a KeptChange, so it does not count as a change to the song.
 */
#include "model/SongHistory.h"

#include <algorithm>
#include <utility>

namespace stochord {

namespace {

// Returned by reference when there is no step to name, so it has to outlive the call.
const std::string kNoName;

} // namespace

SongHistory::SongHistory()
{
    reset(SongState{});
}

// Estimates a snapshot's size for the byte budget; the step's name and its KeptChange are not
// counted.
std::size_t SongHistory::bytesOf(const SongSnapshot& state)
{
    std::size_t bytes = sizeof(SongSnapshot);
    for (const Track& track : state.tracks.tracks()) {
        bytes += sizeof(Track) + (track.noteTable.count() + track.rhythmTable.count()) * sizeof(WeightEntry);
    }
    return bytes;
}

void SongHistory::reset(const SongState& song)
{
    states_.clear();
    State first{SongSnapshot::of(song), {}, 0, std::nullopt};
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
    // An action that changed nothing adds no step, and leaves the redo states and the modified
    // flag as they were.
    if (now == states_[position_].song)
        return false;
    push(State{std::move(now), std::move(name), 0, std::nullopt});
    song.modified = true;
    return true;
}

void SongHistory::recordKept(std::string name, KeptChange change)
{
    push(State{states_[position_].song, std::move(name), 0, std::move(change)});
}

void SongHistory::push(State step)
{
    // Removes the redo states from the back, so that a saved mark on a Keep step can fall back one
    // state at a time to the one before it.
    while (states_.size() > position_ + 1)
        eraseAt(states_.size() - 1);
    step.bytes = bytesOf(step.song);
    bytes_ += step.bytes;
    states_.push_back(std::move(step));
    position_ = states_.size() - 1;
    // The new state is last, so only older ones go. It stays even if it exceeds the budget alone,
    // since position_ must name a state.
    while (position_ > 0 && (states_.size() > kStepLimit || bytes_ > kByteBudget))
        dropOldest();
}

bool SongHistory::atSaved(std::size_t position) const
{
    if (!saved_)
        return false;
    const std::size_t low = std::min(position, *saved_);
    const std::size_t high = std::max(position, *saved_);
    // Checks the steps between the two positions, in either direction: with saved 2 and position
    // 4, entries 3 and 4 must both be Keep steps.
    for (std::size_t i = low + 1; i <= high; ++i)
        if (!states_[i].kept)
            return false;
    return true;
}

void SongHistory::amendMode(SongState& song)
{
    State& current = states_[position_];
    current.song.mode = song.mode;
    if (position_ > 0 && !current.kept && current.song == states_[position_ - 1].song) {
        // The step did nothing once the mode is given back (a mode chosen
        // for an empty song that got no tracks).
        eraseAt(position_);
        // Lowered only after the erase, because eraseAt compares the index with position_ to
        // decide whether the saved mark may move back.
        --position_;
    }
    song.modified = !atSaved(position_);
}

void SongHistory::markSaved()
{
    saved_ = position_;
}

const std::string& SongHistory::undoName() const
{
    // A step's name is stored with the state it led to: undo reads it at the current position,
    // redo one further on.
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

const KeptChange* SongHistory::undoKept() const
{
    return canUndo() && states_[position_].kept ? &*states_[position_].kept : nullptr;
}

const KeptChange* SongHistory::redoKept() const
{
    return canRedo() && states_[position_ + 1].kept ? &*states_[position_ + 1].kept : nullptr;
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

// Restores tracks and mode only. A KeptChange is not applied here; callers get it from undoKept or
// redoKept, which must be asked before the move, as they go by position_.
void SongHistory::moveTo(std::size_t position, SongState& song)
{
    position_ = position;
    const SongSnapshot& state = states_[position_].song;
    song.tracks = state.tracks;
    song.mode = state.mode;
    song.modified = !atSaved(position_);
}

void SongHistory::dropOldest()
{
    eraseAt(0);
    --position_;
}

// Keeps bytes_ and saved_ in step with the list; position_ is left to the caller.
void SongHistory::eraseAt(std::size_t index)
{
    bytes_ -= states_[index].bytes;
    if (saved_) {
        if (*saved_ == index) {
            // An erased state that stays in the history is one equal to the
            // state before it (amendMode); a Keep step's state holds the song
            // of the one before it; otherwise the saved song is gone.
            const bool sameAsBefore =
                index > 0 && (states_[index].kept ||
                              (index <= position_ && states_[index].song == states_[index - 1].song));
            // The oldest state going: the next one takes its index, and its song when a Keep step.
            const bool sameAsNext = index == 0 && states_.size() > 1 && states_[1].kept;
            if (sameAsBefore)
                saved_ = index - 1;
            else if (!sameAsNext)
                saved_.reset();
        } else if (*saved_ > index) {
            // The saved state moves down one place with the erase, so its index follows.
            --*saved_;
        }
    }
    states_.erase(states_.begin() + static_cast<std::ptrdiff_t>(index));
}

} // namespace stochord
