#pragma once

#include "model/TrackLimits.h"
#include "model/TrackTable.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace stochord {

// A conditional song learned from a MIDI file: one track per file track that
// holds notes, its tables counting the transitions the file plays.
struct LearnedSong {
    bool ok = false;
    std::string reason; // one line, when not ok
    TrackTable tracks;
    std::vector<std::string> dropped; // what was left out, one line each
};

// The most measures a track may reach and the most tracks a learned song takes.
inline constexpr std::uint64_t kLearnLastMeasure = track_limits::kMeasure.max;
inline constexpr std::size_t kLearnMaxTracks = 100;

} // namespace stochord
