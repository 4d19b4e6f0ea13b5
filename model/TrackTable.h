#pragma once

#include "model/Track.h"

#include <cstddef>
#include <vector>

namespace stochord {

// The song's tracks by value, always in track order: start measure, end measure,
// channel, patch, then description compared as unsigned bytes.
class TrackTable {
public:
    static constexpr std::size_t kInitialRoom = 300;

    TrackTable();

    std::size_t count() const { return tracks_.size(); }
    bool empty() const { return tracks_.empty(); }

    // An index at or past count() yields a default track and touches nothing.
    const Track& at(std::size_t index) const;

    // Inserts a copy after every track it does not precede (so after its equals).
    // Returns the index the copy landed at.
    std::size_t insert(const Track& track);
    // Inserts the tracks where inserting them one after another in this order
    // would put them, in O(n log n) whatever their order.
    void insertAll(std::vector<Track> tracks);
    void removeAt(std::size_t index);
    void clear() { tracks_.clear(); }

    // Strict track-order comparison.
    static bool precedes(const Track& a, const Track& b);

    const std::vector<Track>& tracks() const { return tracks_; }

    friend bool operator==(const TrackTable& a, const TrackTable& b) { return a.tracks_ == b.tracks_; }

private:
    std::vector<Track> tracks_;
};

} // namespace stochord
