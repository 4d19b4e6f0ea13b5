/*
 * Holds the table of lane buttons and the arithmetic that lays them out in a row.
 */
#include "app/LaneButtons.h"

#include <array>

namespace stochord {

namespace {

constexpr int kButtonWidth = 17;
constexpr int kButtonGap = 2;

const std::array<LaneButtonSpec, 2> kButtons{{
    {LaneButton::Mute, "M", "Mute: this track plays silent", QColor(230, 160, 40)},
    {LaneButton::Solo, "S", "Solo: only soloed tracks play", QColor(90, 180, 90)},
}};

} // namespace

std::span<const LaneButtonSpec> laneButtons()
{
    return kButtons;
}

QRect laneButtonRect(const QRect& strip, std::size_t index)
{
    // With the strip's left at 0, button 0 starts at 2 and button 1 at 2 + 19 = 21;
    // laneButtonsWidth gives 2 + 2 * 19 = 40.
    const int left = strip.left() + 2 + static_cast<int>(index) * (kButtonWidth + kButtonGap);
    return QRect(left, strip.top() + 2, kButtonWidth, strip.height() - 3);
}

int laneButtonsWidth()
{
    return 2 + static_cast<int>(kButtons.size()) * (kButtonWidth + kButtonGap);
}

} // namespace stochord
