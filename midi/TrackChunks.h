#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace stochord {

// The track chunks of a Standard MIDI File as they stand in its bytes, each
// whole ("MTrk", its length, its events), in file order: for a take, the
// conductor track first, then one per song track.
struct TrackChunks {
    bool ok = false;
    std::string error; // why not, when !ok
    std::vector<std::string_view> chunks;
};

// Splits `midi` (which must outlive the views). Needs the header chunk and
// every track chunk the header counts, each within the bytes; chunks of other
// types are passed over, as readers do.
TrackChunks splitTrackChunks(std::string_view midi);

} // namespace stochord
