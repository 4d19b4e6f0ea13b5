#pragma once

#include <cstdint>
#include <vector>

namespace stochord {

// The metre of every part of the song, as the conductor track lays it down:
// each entry holds from its start measure up to the next entry's start.
class MetreMap {
public:
    static constexpr std::size_t kInitialRoom = 90;

    MetreMap() { entries_.reserve(kInitialRoom); }

    // Entries come in ascending start order. numerator and denominator must
    // already be ones a time signature can carry (see MidiLimits.h).
    void append(std::uint16_t startMeasure, unsigned numerator, unsigned denominator);

    // 480 * n / d: exact for the denominators 1..32.
    static std::uint32_t measureTicks(unsigned numerator, unsigned denominator);

    // The ticks of measures first..last (inclusive), each at the metre in force
    // at it; 0 when last < first. Measures before the first entry count at its metre.
    std::uint32_t ticks(std::uint32_t first, std::uint32_t last) const;

    bool empty() const { return entries_.empty(); }

private:
    struct Entry {
        std::uint16_t startMeasure = 0;
        std::uint32_t measureTicks = 480;
    };

    std::vector<Entry> entries_;
};

} // namespace stochord
