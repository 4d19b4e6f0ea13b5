#pragma once

#include "take/PixelCanvas.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace stochord {

// A PNG of the canvas (8-bit RGB, no interlace). The image data goes into
// stored deflate blocks: no compression, but every byte is checked by the
// zlib stream's Adler-32 and every chunk by its CRC-32, so any reader takes it.
std::string encodePng(const PixelCanvas& canvas);

std::uint32_t crc32Of(std::string_view bytes, std::uint32_t crc = 0);
std::uint32_t adler32Of(std::string_view bytes, std::uint32_t adler = 1);

} // namespace stochord
