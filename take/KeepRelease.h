#pragma once

#include "model/Track.h"
#include "model/TrackTable.h"

#include <string>

namespace stochord {

// Why a kept track can no longer be written as its take wrote it: the first
// of its settings that shape its chunk (measures, tempo, metre, channel,
// patch, octave) that differs between `then` (the track at its take) and
// `now`, as "its tempo changed"; empty when none does. Weights and the
// description never release a track: keeping one line while changing the
// weights of another is what keeping is for.
std::string keepReleaseReason(const Track& then, const Track& now);

// True when both tables hold as many tracks and none differs from its
// counterpart in anything keepReleaseReason looks at: notes drawn from the one
// can be shown against the other.
bool sameTrackShapes(const TrackTable& a, const TrackTable& b);

// The one line that says so: "Track 2 is no longer kept: its tempo changed."
// `index` counts from 0.
std::string keepReleaseMessage(std::size_t index, const std::string& reason);

} // namespace stochord
