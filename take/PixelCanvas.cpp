/*
 * Draws rectangles into, and reads colours from, a pixel buffer of four bytes per pixel that the
 * canvas either owns or borrows. Both constructors set the address, the size and the row stride,
 * and fill and at work from those alone, so they treat the two kinds alike.
 */
#include "take/PixelCanvas.h"

#include <algorithm>

namespace stochord {

// Negative sizes become 0, so the buffer is then empty and fill returns before touching it.
// pixels_ takes its address from owned_, which the class declares first and so initialises first.
PixelCanvas::PixelCanvas(int width, int height, Rgb background)
    : owned_(static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0)) * 4u),
      pixels_(owned_.data()), width_(std::max(width, 0)), height_(std::max(height, 0)),
      stride_(static_cast<std::size_t>(width_) * 4u)
{
    fill(0, 0, width_, height_, background);
}

PixelCanvas::PixelCanvas(std::uint8_t* pixels, int width, int height, std::size_t stride)
    : pixels_(pixels), width_(width), height_(height), stride_(stride)
{
}

void PixelCanvas::fill(int x0, int y0, int x1, int y1, Rgb colour, std::uint8_t alpha)
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width_);
    y1 = std::min(y1, height_);
    if (x0 >= x1 || y0 >= y1)
        return;
    const unsigned a = alpha;
    const unsigned keep = 255u - a;
    for (int y = y0; y < y1; ++y) {
        std::uint8_t* p = pixels_ + static_cast<std::size_t>(y) * stride_ + static_cast<std::size_t>(x0) * 4u;
        for (int x = x0; x < x1; ++x, p += 4) {
            if (a == 255u) {
                p[0] = colour.r;
                p[1] = colour.g;
                p[2] = colour.b;
            } else {
                // Adding 127 rounds to nearest: 255 over 0 at alpha 128 gives (32640 + 127) / 255
                // = 128.
                p[0] = static_cast<std::uint8_t>((colour.r * a + p[0] * keep + 127u) / 255u);
                p[1] = static_cast<std::uint8_t>((colour.g * a + p[1] * keep + 127u) / 255u);
                p[2] = static_cast<std::uint8_t>((colour.b * a + p[2] * keep + 127u) / 255u);
            }
            p[3] = 255;
        }
    }
}

Rgb PixelCanvas::at(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return {};
    const std::uint8_t* p = pixels_ + static_cast<std::size_t>(y) * stride_ + static_cast<std::size_t>(x) * 4u;
    return {p[0], p[1], p[2]};
}

} // namespace stochord
