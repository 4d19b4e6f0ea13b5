#pragma once

#include "model/SongState.h"

#include <string>

namespace stochord {

// The song as a person reads it: the mode, then per track in track order one
// line of settings (octave as -2..+2, description as UTF-8) followed by its
// weights, one line per run, keys by their note names and lengths by name.
// Values outside their ranges are shown as numbers, never dropped.
std::string songAsText(const SongState& song);

} // namespace stochord
