#pragma once

#include "model/SongMode.h"
#include "model/SongState.h"
#include "model/TrackTable.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace stochord {

// What undo brings back: the tracks (entries and their order exactly) and the
// mode. The file name, the working tracks and the random source are not part
// of it: undo never changes where the song is kept nor what the next take draws.
struct SongSnapshot {
    TrackTable tracks;
    SongMode mode = SongMode::ModeNone;

    static SongSnapshot of(const SongState& song) { return {song.tracks, song.mode}; }

    friend bool operator==(const SongSnapshot& a, const SongSnapshot& b)
    {
        return a.mode == b.mode && a.tracks == b.tracks;
    }
};

// Which lanes' tracks the next Generate keeps, before and after a Keep or
// Release step. Kept tracks belong to the session's takes, not to the song
// file, so such a step never makes the song unsaved.
struct KeptChange {
    std::vector<std::size_t> before;
    std::vector<std::size_t> after;
};

// The song's undo history: the state after each user action, oldest first,
// with the position the song stands at and the state last saved. One record
// is one step ("Delete Track", "Edit Track 2", "Keep Track 1"); undo and redo
// move along the states and set the song's modified flag from whether any step
// that changes the saved song lies between them and the saved state.
class SongHistory {
public:
    // The oldest steps go once the history holds more than this many, or its
    // states more than kByteBudget bytes; the current state always stays.
    static constexpr std::size_t kStepLimit = 500;
    static constexpr std::size_t kByteBudget = std::size_t{64} << 20;

    SongHistory();

    // A new history whose only state is the song as it is: after start-up,
    // New, Open and Learn. The song counts as saved there unless it is
    // modified (a learned song has never been saved).
    void reset(const SongState& song);

    // The step `name` has just made the song what it is: it becomes the
    // current state, steps that could be redone are dropped, and the song is
    // marked modified. Nothing is recorded when the song equals the current
    // state (an OK that changed nothing), and the flag is then left alone.
    // True when a step was recorded.
    bool record(SongState& song, std::string name);

    // A Keep or Release step: the song stays as it is (and so does its
    // modified flag); undo and redo hand back `change` for the caller to put
    // the kept tracks back. Steps that could be redone are dropped.
    void recordKept(std::string name, KeptChange change);

    // The song's mode was given back without a step of its own (an empty song
    // leaving the Track View has no mode): the current state takes the song's
    // mode, a mode step that is thereby undone leaves the history, and the
    // modified flag says whether the song now stands at the saved state.
    void amendMode(SongState& song);

    // The song as it stands has been saved (or the user agreed to drop what
    // was unsaved): its modified flag is clear here and set elsewhere.
    void markSaved();

    bool canUndo() const { return position_ > 0; }
    bool canRedo() const { return position_ + 1 < states_.size(); }
    // The name of the step undo or redo would take back or make again; empty
    // when there is none.
    const std::string& undoName() const;
    const std::string& redoName() const;
    // The state undo or redo would bring back; null when there is none.
    const SongSnapshot* undoTarget() const;
    const SongSnapshot* redoTarget() const;
    // The kept tracks the step undo or redo would take back or make again;
    // null for a step that changes the song.
    const KeptChange* undoKept() const;
    const KeptChange* redoKept() const;

    // Bring back the state before (after) the step, and set the modified
    // flag. False, and the song untouched, when there is nothing to do.
    bool undo(SongState& song);
    bool redo(SongState& song);

    std::size_t position() const { return position_; }
    std::size_t stateCount() const { return states_.size(); }
    // The position whose state was last saved, if it is still in the history.
    std::optional<std::size_t> savedPosition() const { return saved_; }
    // What the kept states take up, as the budget counts it.
    std::size_t bytes() const { return bytes_; }

    // What one state takes up: its tracks and every table entry.
    static std::size_t bytesOf(const SongSnapshot& state);

private:
    struct State {
        SongSnapshot song;
        std::string name; // the step that led here; empty for the first state
        std::size_t bytes = 0;
        std::optional<KeptChange> kept; // set for a Keep or Release step
    };

    void push(State step);
    // No step that changes the song lies between `position` and the saved state.
    bool atSaved(std::size_t position) const;

    void moveTo(std::size_t position, SongState& song);
    void dropOldest();
    void eraseAt(std::size_t index);

    std::vector<State> states_;
    std::size_t position_ = 0;
    std::optional<std::size_t> saved_;
    std::size_t bytes_ = 0;
};

} // namespace stochord
