#pragma once

#include "take/NoteRaster.h"
#include "take/Rgb.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace stochord {

// Pixels of four bytes, rows from the top, either owned or lent
// (the desktop program lends the bits of its own image). Every drawing call
// clips to the canvas, so callers may pass anything.
class PixelCanvas {
public:
    // How the bytes of a pixel lie: R, G, B, A, or B, G, R, A (how a 32-bit
    // 0xAARRGGBB value lies in memory on a little-endian machine, the layout
    // the desktop program's screen images use).
    enum class Order { Rgba, Bgra };

    PixelCanvas(int width, int height, Rgb background);
    PixelCanvas(std::uint8_t* pixels, int width, int height, std::size_t stride, Order order = Order::Rgba);

    int width() const { return width_; }
    int height() const { return height_; }
    std::size_t stride() const { return stride_; }
    const std::uint8_t* data() const { return pixels_; }

    // Fills whole pixels [x0, x1) x [y0, y1); `alpha` 255 is opaque.
    void fill(int x0, int y0, int x1, int y1, Rgb colour, std::uint8_t alpha = 255);
    Rgb at(int x, int y) const;

private:
    std::vector<std::uint8_t> owned_;
    std::uint8_t* pixels_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::size_t stride_ = 0;
    int red_ = 0; // byte offsets in a pixel
    int blue_ = 2;
};

// Draws the notes (sorted by start, as a take holds them) that fall inside
// the clip, and nothing else: the first visible note is found by binary
// search, and notes narrower than a pixel are merged per pixel column into one
// bar from their lowest to their highest key, so the work follows the pixels
// drawn rather than the notes held.
void rasterNotes(PixelCanvas& canvas, const std::vector<TakeNote>& notes, const NotePlacement& placement,
                 Rgb colour);

} // namespace stochord
