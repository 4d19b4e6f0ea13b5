/*
 * Fills rectangles of four-byte pixels and reads single pixels back, in memory the canvas either
 * owns or borrows. Both constructors settle the pixel pointer, the row stride and the byte places
 * of red and blue, and fill and at work out addresses from those alone, so the same code serves
 * both byte orders. rasterNotes leaves the geometry to placeNotes and turns the rectangles it
 * hands back into opaque fills.
 */
#include "take/canvas/PixelCanvas.h"

#include <algorithm>
#include <cstring>

namespace stochord {

// A negative size becomes 0, which leaves an empty buffer that fill returns from early. pixels_
// takes its address from owned_, so owned_ must stay declared before it in the class.
PixelCanvas::PixelCanvas(int width, int height, Rgb background)
    : owned_(static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0)) *
             4u),
      pixels_(owned_.data()), width_(std::max(width, 0)), height_(std::max(height, 0)),
      stride_(static_cast<std::size_t>(width_) * 4u)
{
    fill(0, 0, width_, height_, background);
}

// The lent memory must outlive the canvas and keeps its contents, as nothing is cleared here.
// stride is in bytes and may exceed width * 4 where rows are padded.
PixelCanvas::PixelCanvas(std::uint8_t* pixels, int width, int height, std::size_t stride, Order order)
    : pixels_(pixels), width_(width), height_(height), stride_(stride), red_(order == Order::Rgba ? 0 : 2),
      blue_(order == Order::Rgba ? 2 : 0)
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
    const auto count = static_cast<std::size_t>(x1 - x0);
    if (alpha == 255) {
        // One pixel's four bytes, then copies of them: the common case, and the fast one.
        std::uint8_t* first =
            pixels_ + static_cast<std::size_t>(y0) * stride_ + static_cast<std::size_t>(x0) * 4u;
        first[red_] = colour.r;
        first[1] = colour.g;
        first[blue_] = colour.b;
        first[3] = 255;
        if (count < 16) {
            // Thin bars (measure lines, notes): one 4-byte store a pixel beats calls to memcpy.
            std::uint32_t pixel;
            std::memcpy(&pixel, first, 4);
            for (int y = y0; y < y1; ++y) {
                std::uint8_t* p = first + static_cast<std::size_t>(y - y0) * stride_;
                for (std::size_t i = 0; i < count; ++i, p += 4)
                    std::memcpy(p, &pixel, 4);
            }
            return;
        }
        // Doubling copies fill the first row; the other rows copy it whole.
        for (std::size_t done = 1; done < count;) {
            // step is at most done, so source and target never overlap, as memcpy requires. For 20
            // pixels the steps are 1, 2, 4, 8 and 4.
            const std::size_t step = std::min(done, count - done);
            std::memcpy(first + done * 4u, first, step * 4u);
            done += step;
        }
        for (int y = y0 + 1; y < y1; ++y)
            std::memcpy(first + static_cast<std::size_t>(y - y0) * stride_, first, count * 4u);
        return;
    }
    const unsigned a = alpha;
    const unsigned keep = 255u - a;
    for (int y = y0; y < y1; ++y) {
        std::uint8_t* p = pixels_ + static_cast<std::size_t>(y) * stride_ + static_cast<std::size_t>(x0) * 4u;
        for (std::size_t i = 0; i < count; ++i, p += 4) {
            // Adding 127 rounds to the nearest value: 200 over 100 at alpha 128 gives (25600 +
            // 12700 + 127) / 255 = 150.
            p[red_] = static_cast<std::uint8_t>((colour.r * a + p[red_] * keep + 127u) / 255u);
            p[1] = static_cast<std::uint8_t>((colour.g * a + p[1] * keep + 127u) / 255u);
            p[blue_] = static_cast<std::uint8_t>((colour.b * a + p[blue_] * keep + 127u) / 255u);
            p[3] = 255;
        }
    }
}

Rgb PixelCanvas::at(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return {};
    const std::uint8_t* p =
        pixels_ + static_cast<std::size_t>(y) * stride_ + static_cast<std::size_t>(x) * 4u;
    return {p[red_], p[1], p[blue_]};
}

void rasterNotes(PixelCanvas& canvas, const std::vector<TakeNote>& notes, const NotePlacement& at, Rgb colour)
{
    placeNotes(notes, at, [&](int x0, int y0, int x1, int y1) { canvas.fill(x0, y0, x1, y1, colour); });
}

} // namespace stochord
