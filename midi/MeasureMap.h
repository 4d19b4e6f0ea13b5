#pragma once

#include "midi/SmfReader.h"

#include <cstdint>
#include <vector>

namespace stochord {

// Measure numbers of a MIDI file by its own time signatures: 4/4 until the
// first one, each change in force from its tick. A change that falls inside
// a measure ends that measure early and begins the next one there.
class MeasureMap {
public:
    MeasureMap(const std::vector<SmfMetre>& metres, std::uint16_t division);

    // The measure, counted from 1, that holds the tick.
    std::uint64_t measureAt(std::uint32_t tick) const;

private:
    struct Segment {
        std::uint32_t startTick;
        std::uint64_t startMeasure;
        // A measure lasts measureScaled / 2^power ticks: exact for any division.
        std::uint64_t measureScaled;
        unsigned power;
    };

    Segment segmentFor(std::uint32_t tick, std::uint64_t startMeasure, const SmfMetre& metre) const;

    std::uint16_t division_;
    std::vector<Segment> segments_; // ascending startTick, the first at tick 0
};

} // namespace stochord
