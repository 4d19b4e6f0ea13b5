#pragma once

#include "model/SongState.h"

#include <cstdint>
#include <vector>

namespace stochord {

// Where every measure and every track of a song lies in the ticks of the MIDI
// file Generate writes: the same metre rules as its conductor track (of tracks
// that start together only the first one's metre counts).
class SongTimeline {
public:
    explicit SongTimeline(const TrackTable& tracks);

    struct Span {
        std::uint32_t startTick = 0;
        std::uint32_t endTick = 0; // just after the end measure
    };

    // Track i's start to end measure.
    const std::vector<Span>& spans() const { return spans_; }
    // measureStarts()[m - 1] is the first tick of measure m, from measure 1 up
    // to the one after the last track's end.
    const std::vector<std::uint32_t>& measureStarts() const { return measureStarts_; }
    std::uint32_t endTick() const { return measureStarts_.back(); }
    // The measure (1-based) that holds `tick`; past the end, the last one.
    unsigned measureAt(std::uint32_t tick) const;

private:
    std::vector<Span> spans_;
    std::vector<std::uint32_t> measureStarts_;
};

} // namespace stochord
