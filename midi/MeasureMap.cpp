#include "midi/MeasureMap.h"

#include <algorithm>

namespace stochord {
namespace {

// Time signatures past these say nothing musical; they only keep the
// arithmetic in range (a numerator of 0 counts as 1).
constexpr unsigned kMaxPower = 15;

} // namespace

MeasureMap::MeasureMap(const std::vector<SmfMetre>& metres, std::uint16_t division) : division_(division)
{
    segments_.push_back(segmentFor(0, 1, SmfMetre{0, 4, 2}));
    for (const SmfMetre& metre : metres) {
        Segment& last = segments_.back();
        if (metre.tick == last.startTick) {
            // Of several changes at one tick the last holds.
            last = segmentFor(last.startTick, last.startMeasure, metre);
            continue;
        }
        // Measures begun since the last change, a partial one included.
        const std::uint64_t elapsedScaled = std::uint64_t{metre.tick - last.startTick} << last.power;
        const std::uint64_t begun = (elapsedScaled + last.measureScaled - 1) / last.measureScaled;
        segments_.push_back(segmentFor(metre.tick, last.startMeasure + begun, metre));
    }
}

MeasureMap::Segment MeasureMap::segmentFor(std::uint32_t tick, std::uint64_t startMeasure,
                                           const SmfMetre& metre) const
{
    const unsigned numerator = std::max<unsigned>(metre.numerator, 1);
    const unsigned power = std::min<unsigned>(metre.denominatorPower, kMaxPower);
    return {tick, startMeasure, std::uint64_t{division_} * 4 * numerator, power};
}

std::uint64_t MeasureMap::measureAt(std::uint32_t tick) const
{
    const auto after = std::upper_bound(segments_.begin(), segments_.end(), tick,
                                        [](std::uint32_t t, const Segment& s) { return t < s.startTick; });
    const Segment& s = *(after - 1);
    const std::uint64_t elapsedScaled = std::uint64_t{tick - s.startTick} << s.power;
    return s.startMeasure + elapsedScaled / s.measureScaled;
}

} // namespace stochord
