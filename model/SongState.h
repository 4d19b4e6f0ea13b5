#pragma once

#include "model/RandomSource.h"
#include "model/SongMode.h"
#include "model/Track.h"
#include "model/TrackTable.h"

#include <string>

namespace stochord {

// Everything the program knows about the song being worked on.
struct SongState {
    TrackTable tracks;
    SongMode mode = SongMode::ModeNone;
    bool modified = false;
    std::string fileName; // empty while the song is untitled
    Track ScratchTrack;   // the track being edited, or being written by the generator
    Track DefaultTrack;   // never changed: the start of every new or loaded track
    RandomSource random;
};

// The one program-wide song of the desktop program. Library code takes a
// SongState by reference instead, so it can be tested on its own instances.
SongState& songState();

} // namespace stochord
