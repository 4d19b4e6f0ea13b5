#pragma once

#include "take/PixelCanvas.h"

#include <string_view>

namespace stochord {

// A font of 3 x 5 dots for pictures made without a text library: digits,
// letters (lower case drawn as upper case) and a little punctuation; other
// characters draw as a gap. Each dot is `scale` pixels square and each
// character takes 4 dots of width.
class TinyFont {
public:
    static constexpr int kColumns = 3;
    static constexpr int kRows = 5;
    static constexpr int kAdvance = 4;

    // Whether dot (column, row) of `c` is inked.
    static bool dot(char c, int column, int row);

    static int width(std::string_view text, int scale)
    {
        return static_cast<int>(text.size()) * kAdvance * scale;
    }
    // Draws `text` with its top left corner at (x, y), no further right than `right`.
    static void draw(PixelCanvas& canvas, int x, int y, std::string_view text, Rgb colour, int scale,
                     int right = 1 << 30);
};

} // namespace stochord
