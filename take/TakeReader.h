#pragma once

#include "take/Take.h"

#include <string>
#include <string_view>

namespace stochord {

// A take, or why the bytes are not a file the generator could have written.
struct TakeReadResult {
    bool ok = false;
    std::string error;
    Take take;
};

// Reads the notes of a Standard MIDI File of format 1 whose first track is
// the conductor track, as every Generate writes.
TakeReadResult readTake(std::string_view midiBytes);

} // namespace stochord
