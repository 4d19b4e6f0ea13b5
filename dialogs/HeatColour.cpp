/*
 * Turns a weight into a fill colour and a readable ink through one shared band index, so the two
 * agree on where a band starts.
 */
#include "dialogs/HeatColour.h"

#include <algorithm>

namespace stochord {

namespace {
// Bands from this one on are dark enough to need white numbers.
constexpr std::size_t kFirstDarkBand = 5;

// The table index by tens: 9 gives 0, 47 gives 4, and 150 is cut to 99 and gives 9. 0 also lands
// in band 0, so callers test for it first.
std::size_t bandOf(unsigned weight)
{
    return std::min<std::size_t>(std::min(weight, kHeatMax) / 10, kHeatBandCount - 1);
}
} // namespace

const std::array<HeatBand, kHeatBandCount>& heatBands()
{
    // The order must match bandOf, which picks an entry by weight / 10.
    static const std::array<HeatBand, kHeatBandCount> bands{{
        {1, 9, QColor{255, 244, 160}},
        {10, 19, QColor{254, 217, 102}},
        {20, 29, QColor{253, 180, 60}},
        {30, 39, QColor{247, 140, 40}},
        {40, 49, QColor{232, 98, 34}},
        {50, 59, QColor{205, 55, 40}},
        {60, 69, QColor{165, 25, 55}},
        {70, 79, QColor{125, 20, 85}},
        {80, 89, QColor{80, 20, 100}},
        {90, kHeatMax, QColor{35, 15, 70}},
    }};
    return bands;
}

QColor heatColour(unsigned weight)
{
    if (weight == 0) {
        return {255, 255, 255};
    }
    return heatBands()[bandOf(weight)].colour;
}

QColor heatInk(unsigned weight)
{
    return weight != 0 && bandOf(weight) >= kFirstDarkBand ? QColor(Qt::white) : QColor(Qt::black);
}

} // namespace stochord
