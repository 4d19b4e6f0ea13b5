/*
 * Converts text between Windows-1252 bytes and UTF-8. Both directions share one table for bytes
 * 0x80 to 0x9F; outside that range the byte equals the code point. Going to UTF-8 always yields
 * text, while the way back gives up on the whole text at the first sequence it cannot decode or
 * represent.
 */
#include "model/Windows1252.h"

#include <array>
#include <cstdint>

namespace stochord {

namespace {
// Code points of bytes 0x80..0x9F; 0 marks a byte with no character.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Writes at most three bytes, enough for code points up to 0xFFFF; the caller passes nothing above
// 0xFFFD. For example, 0xE9 becomes C3 A9 and 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at text[i]; advances i. nullopt on malformed input.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        return std::nullopt;
    }
    // The last continuation byte sits at i + extra, so that index must lie inside the text before
    // the loop reads it.
    if (i + static_cast<std::size_t>(extra) >= text.size())
        return std::nullopt;
    for (int k = 1; k <= extra; ++k) {
        const auto c = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
        if ((c & 0xC0) != 0x80)
            return std::nullopt;
        cp = (cp << 6) | (c & 0x3F);
    }
    constexpr std::array<char32_t, 4> kMin = {0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms, surrogates and values past the Unicode range. C1 81 would decode to
    // 0x41, below the 0x80 minimum for a two-byte sequence.
    if (cp < kMin[static_cast<std::size_t>(extra)] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return std::nullopt;
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}
} // namespace

std::string windows1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b < 0xA0)
            appendUtf8(out, kHigh[b - 0x80] != 0 ? kHigh[b - 0x80] : char32_t{0xFFFD});
        else
            appendUtf8(out, b);
    }
    return out;
}

std::optional<std::string> utf8ToWindows1252(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto cp = decodeUtf8(text, i);
        if (!cp)
            return std::nullopt;
        // U+0000 is taken here, so it never reaches the table search, where it would match the 0
        // that marks an unassigned byte.
        if (*cp < 0x80 || (*cp >= 0xA0 && *cp <= 0xFF)) {
            out += static_cast<char>(*cp);
            continue;
        }
        std::size_t k = 0;
        while (k < kHigh.size() && kHigh[k] != *cp)
            ++k;
        // U+FFFD is not in the table either, so text that shows an unassigned byte does not
        // convert back.
        if (k == kHigh.size())
            return std::nullopt;
        out += static_cast<char>(0x80 + k);
    }
    return out;
}

} // namespace stochord
