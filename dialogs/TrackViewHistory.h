#pragma once

#include <functional>
#include <string>

namespace stochord {

// How the Track View takes part in the song's undo history, which the
// application keeps; empty members do nothing.
struct TrackViewHistory {
    // One action of the Track View ended and changed the song as `what` says
    // ("Add Track", "Edit Track 2", "Delete Track").
    std::function<void(const std::string& what)> stepEnded;
    // The song, closed without tracks, has gone back to no mode.
    std::function<void()> modeReleased;
    // Ctrl+Z; Ctrl+Shift+Z and Ctrl+Y. True when the song changed.
    std::function<bool()> undo;
    std::function<bool()> redo;
};

} // namespace stochord
