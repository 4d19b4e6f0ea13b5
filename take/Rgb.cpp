/*
 * Mixes two colours channel by channel in integers; adding 127 before dividing rounds to nearest,
 * and alpha 0 gives exactly `under`.
 */
#include "take/Rgb.h"

namespace stochord {

Rgb blend(Rgb over, Rgb under, std::uint8_t alpha)
{
    const unsigned a = alpha;
    const unsigned keep = 255u - a;
    return {static_cast<std::uint8_t>((over.r * a + under.r * keep + 127u) / 255u),
            static_cast<std::uint8_t>((over.g * a + under.g * keep + 127u) / 255u),
            static_cast<std::uint8_t>((over.b * a + under.b * keep + 127u) / 255u)};
}

} // namespace stochord
