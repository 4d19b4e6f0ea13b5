#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace stochord {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Pixels in R, G, B, A byte order, rows from the top, either owned or lent
// (the desktop program lends the bits of its own image). Every drawing call
// clips to the canvas, so callers may pass anything.
class PixelCanvas {
public:
    PixelCanvas(int width, int height, Rgb background);
    PixelCanvas(std::uint8_t* pixels, int width, int height, std::size_t stride);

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
};

} // namespace stochord
