#pragma once

#include "songfile/SongMenuState.h"

namespace stochord {

class TWindow;

// Sets the song's menu items of `window` (Save, Save As and the two mode
// items of the program's menu) to `state`; does nothing without a window.
void applySongMenu(TWindow* window, const SongMenuState& state);

} // namespace stochord
