#pragma once

#include <cstdint>

namespace stochord {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// `over` laid on `under` with `alpha` (255 = only `over`).
Rgb blend(Rgb over, Rgb under, std::uint8_t alpha);

} // namespace stochord
