#pragma once

#include "model/SongState.h"

#include <optional>

namespace stochord {

// The four main-menu items that follow the song: enabled (true), grayed
// (false), or left as they are (empty).
struct SongMenuState {
    std::optional<bool> save;
    std::optional<bool> saveAs;
    std::optional<bool> random;
    std::optional<bool> conditional;

    friend bool operator==(const SongMenuState&, const SongMenuState&) = default;
};

// The moments at which those items change.
enum class SongMenuMoment {
    ProgramStart,
    New,
    // Open, once its file dialog ended with OK, whatever the read gave.
    Opened,
    // Every song file write: Save, Save As, or the Yes of the modified-song question.
    Written,
    // The Track View's update: its first stored track, and a delete that empties the song.
    TrackViewUpdate,
    // The Track View closed with no tracks (the song's mode is then none).
    TrackViewClosedEmpty,
    // A song learned from a MIDI file replaced the song: untitled, conditional.
    Learned,
};

// The one table of the menu's states: what `moment` makes of the items for `song`.
SongMenuState songMenuFor(const SongState& song, SongMenuMoment moment);

} // namespace stochord
