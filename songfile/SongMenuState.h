#pragma once

#include "model/SongHistory.h"
#include "model/SongState.h"

#include <optional>
#include <string>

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
    // Undo or Redo brought back another state of the song: Save As once there
    // is something to save, and either mode for a song without tracks.
    HistoryMoved,
};

// The one table of the menu's states: what `moment` makes of the items for `song`.
SongMenuState songMenuFor(const SongState& song, SongMenuMoment moment);

// The Edit menu's Undo and Redo items: the texts name the step ("&Undo Delete
// Track\tCtrl+Z"), plain "&Undo" and "Re&do" while grayed.
struct HistoryMenuState {
    bool undo = false;
    std::string undoText;
    bool redo = false;
    std::string redoText;

    friend bool operator==(const HistoryMenuState&, const HistoryMenuState&) = default;
};

HistoryMenuState historyMenuFor(const SongHistory& history);

} // namespace stochord
