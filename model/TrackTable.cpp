#include "model/TrackTable.h"

#include <algorithm>
#include <iterator>
#include <tuple>

namespace stochord {

namespace {
const Track& noTrack()
{
    static const Track track;
    return track;
}

// Byte-wise comparison of two zero-terminated descriptions as unsigned bytes;
// a text that is a prefix of another sorts first.
int compareDescriptions(const Track& a, const Track& b)
{
    for (std::size_t i = 0; i < Track::kDescriptionSize; ++i) {
        const auto ca = static_cast<unsigned char>(i < Track::kMaxDescriptionLength ? a.description[i] : 0);
        const auto cb = static_cast<unsigned char>(i < Track::kMaxDescriptionLength ? b.description[i] : 0);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
    return 0;
}
} // namespace

TrackTable::TrackTable()
{
    tracks_.reserve(kInitialRoom);
}

const Track& TrackTable::at(std::size_t index) const
{
    return index < tracks_.size() ? tracks_[index] : noTrack();
}

bool TrackTable::precedes(const Track& a, const Track& b)
{
    const auto ka = std::tie(a.startMeasure, a.endMeasure, a.channel, a.patch);
    const auto kb = std::tie(b.startMeasure, b.endMeasure, b.channel, b.patch);
    if (ka != kb)
        return ka < kb;
    return compareDescriptions(a, b) < 0;
}

std::size_t TrackTable::insert(const Track& track)
{
    const auto pos = std::upper_bound(tracks_.begin(), tracks_.end(), track, precedes);
    const auto index = static_cast<std::size_t>(pos - tracks_.begin());
    tracks_.insert(pos, track);
    return index;
}

void TrackTable::insertAll(std::vector<Track> tracks)
{
    // Stable sort, then stable merge after the tracks already here: each twin
    // lands after the ones before it, as with insert().
    std::stable_sort(tracks.begin(), tracks.end(), precedes);
    if (tracks_.empty()) {
        tracks_ = std::move(tracks);
        tracks_.reserve(kInitialRoom);
        return;
    }
    const auto middle = static_cast<std::ptrdiff_t>(tracks_.size());
    tracks_.insert(tracks_.end(), std::make_move_iterator(tracks.begin()),
                   std::make_move_iterator(tracks.end()));
    std::inplace_merge(tracks_.begin(), tracks_.begin() + middle, tracks_.end(), precedes);
}

void TrackTable::removeAt(std::size_t index)
{
    if (index < tracks_.size())
        tracks_.erase(tracks_.begin() + static_cast<std::ptrdiff_t>(index));
}

} // namespace stochord
