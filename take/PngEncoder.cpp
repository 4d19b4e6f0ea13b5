/*
 * Turns a canvas into a PNG held in a string, without a compression library. encodePng gathers the
 * pixels into rows of RGB bytes, storedZlib wraps those rows in a zlib stream, and putChunk frames
 * each part with its length and CRC. Both checksum functions take a running value, so data can
 * also be fed to them in several pieces.
 */
#include "take/PngEncoder.h"

#include <algorithm>
#include <array>

namespace stochord {

namespace {

constexpr std::size_t kStoredBlockMax = 65535;

const std::array<std::uint32_t, 256>& crcTable()
{
    // Built on the first call and shared from then on; the language makes concurrent first calls
    // initialise it once.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

void putBigEndian(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFFu));
}

void putChunk(std::string& out, std::string_view type, std::string_view data)
{
    putBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.append(type);
    out.append(data);
    // The CRC covers the type and the data but not the length. It is computed before putBigEndian
    // appends, so the view into `out` is no longer in use when the string may reallocate.
    putBigEndian(out, crc32Of(std::string_view(out).substr(typeAt)));
}

// The zlib stream of `raw` in stored blocks.
std::string storedZlib(std::string_view raw)
{
    std::string out;
    // Five bytes of header for each full block; the 16 cover the two leading bytes, the last
    // block's header and the checksum.
    out.reserve(raw.size() + raw.size() / kStoredBlockMax * 5 + 16);
    out.push_back(static_cast<char>(0x78)); // deflate, 32 KiB window
    out.push_back(static_cast<char>(0x01)); // no preset dictionary; 0x7801 is a multiple of 31
    std::size_t at = 0;
    // The body runs at least once, so empty input still gets the final block that deflate needs.
    // 70000 bytes give a block of 65535 with flag 0, then one of 4465 with flag 1.
    do {
        const std::size_t size = std::min(kStoredBlockMax, raw.size() - at);
        const bool last = at + size == raw.size();
        out.push_back(static_cast<char>(last ? 1 : 0)); // BFINAL, BTYPE 00 (stored)
        // The length goes out low byte first and then again with its bits inverted: 5 becomes 05
        // 00 FA FF.
        out.push_back(static_cast<char>(size & 0xFFu));
        out.push_back(static_cast<char>(size >> 8));
        out.push_back(static_cast<char>(~size & 0xFFu));
        out.push_back(static_cast<char>((~size >> 8) & 0xFFu));
        out.append(raw.substr(at, size));
        at += size;
    } while (at < raw.size());
    putBigEndian(out, adler32Of(raw));
    return out;
}

} // namespace

std::uint32_t crc32Of(std::string_view bytes, std::uint32_t crc)
{
    // Inverting on entry and on exit lets a returned value be passed back as `crc` to continue
    // with the next piece.
    crc = ~crc;
    for (const char byte : bytes)
        crc = crcTable()[(crc ^ static_cast<std::uint8_t>(byte)) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

std::uint32_t adler32Of(std::string_view bytes, std::uint32_t adler)
{
    constexpr std::uint32_t kModulus = 65521;
    std::uint32_t a = adler & 0xFFFFu;
    std::uint32_t b = adler >> 16;
    // 5552 bytes are the most that cannot overflow 32 bits before the modulus.
    while (!bytes.empty()) {
        const std::size_t n = std::min<std::size_t>(bytes.size(), 5552);
        for (std::size_t i = 0; i < n; ++i) {
            a += static_cast<std::uint8_t>(bytes[i]);
            b += a;
        }
        a %= kModulus;
        b %= kModulus;
        bytes.remove_prefix(n);
    }
    return (b << 16) | a;
}

std::string encodePng(const PixelCanvas& canvas)
{
    const auto width = static_cast<std::size_t>(canvas.width());
    const auto height = static_cast<std::size_t>(canvas.height());
    std::string raw;
    raw.reserve(height * (width * 3 + 1));
    for (std::size_t y = 0; y < height; ++y) {
        raw.push_back('\0'); // filter: none
        for (int x = 0; x < canvas.width(); ++x) {
            const Rgb pixel = canvas.at(x, static_cast<int>(y));
            raw.push_back(static_cast<char>(pixel.r));
            raw.push_back(static_cast<char>(pixel.g));
            raw.push_back(static_cast<char>(pixel.b));
        }
    }

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    putBigEndian(header, static_cast<std::uint32_t>(width));
    putBigEndian(header, static_cast<std::uint32_t>(height));
    header += std::string("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, adaptive filters, no interlace
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", storedZlib(raw));
    putChunk(png, "IEND", {});
    return png;
}

} // namespace stochord
