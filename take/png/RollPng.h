#pragma once

#include <string>
#include <string_view>

namespace stochord {

// A PNG of an SVG picture, drawn by librsvg onto a cairo image with the
// system's fonts and written compressed by cairo (libpng, zlib).
struct PngResult {
    bool ok = false;
    std::string bytes;
    std::string error; // one line: what failed
};

// `scale` device pixels per picture pixel.
PngResult svgToPng(std::string_view svg, double scale = 1.0);

} // namespace stochord
