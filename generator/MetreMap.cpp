/*
 * Sums song time in ticks by cutting a range of measures at the points where the metre changes.
 */
#include "generator/MetreMap.h"

#include <algorithm>

namespace stochord {

void MetreMap::append(std::uint16_t startMeasure, unsigned numerator, unsigned denominator)
{
    entries_.push_back({startMeasure, measureTicks(numerator, denominator)});
}

std::uint32_t MetreMap::measureTicks(unsigned numerator, unsigned denominator)
{
    // Multiplying first keeps the fraction: 6/8 gives 2880 / 8 = 360.
    return denominator == 0 ? 0 : 480u * numerator / denominator;
}

std::uint32_t MetreMap::ticks(std::uint32_t first, std::uint32_t last) const
{
    if (last < first || entries_.empty())
        return 0;
    std::uint32_t total = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // With 480 ticks from measure 1 and 360 from measure 5, ticks(3, 6) takes 3..4 from the
        // first entry and 5..6 from the second: 960 + 720 = 1680.
        const std::uint32_t from = i == 0 ? 0 : entries_[i].startMeasure;
        const std::uint32_t to = i + 1 < entries_.size() ? entries_[i + 1].startMeasure - 1u : last;
        const std::uint32_t lo = std::max(first, from);
        const std::uint32_t hi = std::min(last, to);
        if (lo <= hi)
            total += (hi - lo + 1) * entries_[i].measureTicks;
    }
    return total;
}

} // namespace stochord
