#pragma once

#include "tests/support/core/TrackBuilder.h"

#include "model/SongState.h"
#include "tests/support/core/FileBytes.h"
#include "tests/support/core/ScratchDirectory.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace stochord {

// Readable failure output for whole tracks and entries.
void PrintTo(const WeightEntry& entry, std::ostream* os);
void PrintTo(const Track& track, std::ostream* os);

namespace test {

// A song of several tracks in both table shapes, with descriptions that use
// bytes above 127 and marker values inside fields.
SongState sampleSong(SongMode mode);

} // namespace test
} // namespace stochord
