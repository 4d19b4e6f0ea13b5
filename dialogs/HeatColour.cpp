#include "dialogs/HeatColour.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace stochord {

QColor heatColour(unsigned weight)
{
    if (weight == 0) {
        return {255, 255, 255};
    }
    // Pale yellow through orange to dark red: light cells are rare steps,
    // dark ones the likely ones.
    static const std::array<QColor, 5> stops{QColor{255, 228, 110}, QColor{253, 188, 64},
                                             QColor{240, 128, 30}, QColor{200, 60, 20}, QColor{120, 20, 10}};
    const double t = std::min(weight, unsigned{kHeatMax}) / double{kHeatMax};
    const double scaled = t * static_cast<double>(stops.size() - 1);
    const auto lower = std::min(static_cast<std::size_t>(scaled), stops.size() - 2);
    const double f = scaled - static_cast<double>(lower);
    const QColor& a = stops[lower];
    const QColor& b = stops[lower + 1];
    const auto mix = [f](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * f)); };
    return {mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue())};
}

} // namespace stochord
