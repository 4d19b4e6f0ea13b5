#pragma once

#include <QColor>

namespace stochord {

// The dialogs' weights run 0..99; a weight above that draws as 99.
inline constexpr unsigned kHeatMax = 99;

// The colour of a weight in a heat map: white for 0, then pale yellow
// through orange to dark red for the heaviest.
QColor heatColour(unsigned weight);

} // namespace stochord
