#pragma once

#include <QColor>

#include <array>

namespace stochord {

// The dialogs' weights run 0..99; a weight above that draws as 99.
inline constexpr unsigned kHeatMax = 99;

// One step of the heat scale: the weights low..high share one colour.
struct HeatBand {
    unsigned low;
    unsigned high;
    QColor colour;
};

// Ten steps of ten (1..9 the first), lightest first: neighbouring steps
// differ in hue as well as in lightness, so that a legend can tell 40 from
// 50 where a smooth ramp could not.
inline constexpr std::size_t kHeatBandCount = 10;
const std::array<HeatBand, kHeatBandCount>& heatBands();

// The colour of a weight in a heat map: white for 0, then its band's colour,
// pale yellow through orange and red to dark violet for the heaviest.
QColor heatColour(unsigned weight);

// Black or white, whichever reads on the weight's colour.
QColor heatInk(unsigned weight);

} // namespace stochord
