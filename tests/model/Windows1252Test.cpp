#include "model/Windows1252.h"

#include <gtest/gtest.h>

#include <string>

namespace stochord {
namespace {

TEST(Windows1252, EveryAssignedByteRoundTripsThroughUtf8)
{
    for (int b = 1; b < 256; ++b) {
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
            continue;
        const std::string byte(1, static_cast<char>(b));
        const auto back = utf8ToWindows1252(windows1252ToUtf8(byte));
        ASSERT_TRUE(back.has_value()) << "byte " << b;
        EXPECT_EQ(*back, byte) << "byte " << b;
    }
}

TEST(Windows1252, DecodesTheBytesThatDifferFromLatin1)
{
    struct Case {
        const char* bytes;
        const char* utf8;
    };
    const Case cases[] = {
        {"\x80", "\u20AC"}, // euro sign
        {"\x8A", "\u0160"}, // S caron
        {"\x93Hi\x94", "\u201CHi\u201D"},
        {"\x9F", "\u0178"}, // Y diaeresis
        {"\xE9t\xE9", "\u00E9t\u00E9"},
        {"\xA0", "\u00A0"},
        {"Bass", "Bass"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(windows1252ToUtf8(c.bytes), c.utf8) << c.bytes;
        EXPECT_EQ(utf8ToWindows1252(c.utf8), std::optional<std::string>(c.bytes)) << c.utf8;
    }
}

// The whole range where Windows-1252 differs from Latin-1, against the
// published code page; 0 marks the five bytes it leaves unassigned, which this
// program shows as U+FFFD and never stores from text.
TEST(Windows1252, EveryByteFrom80To9FIsThePublishedCharacter)
{
    constexpr char32_t kCodePage[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80..87
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,      // 88..8F
        0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90..97
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178, // 98..9F
    };
    // UTF-8 of a code point below U+10000.
    auto utf8 = [](char32_t cp) {
        std::string out;
        if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
        } else {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        }
        out += static_cast<char>(0x80 | (cp & 0x3F));
        return out;
    };
    for (int i = 0; i < 32; ++i) {
        const std::string byte(1, static_cast<char>(0x80 + i));
        const char32_t cp = kCodePage[i];
        const std::string shown = utf8(cp == 0 ? U'\uFFFD' : cp);

        EXPECT_EQ(windows1252ToUtf8(byte), shown) << "byte 0x" << std::hex << 0x80 + i;
        EXPECT_EQ(utf8ToWindows1252(shown), cp == 0 ? std::nullopt : std::optional<std::string>(byte))
            << "byte 0x" << std::hex << 0x80 + i;
    }
}

TEST(Windows1252, UnassignedBytesShowAsReplacementCharacter)
{
    EXPECT_EQ(windows1252ToUtf8("a\x81\x8D\x8F\x90\x9Dz"), "a\uFFFD\uFFFD\uFFFD\uFFFD\uFFFDz");
}

TEST(Windows1252, RefusesTextItCannotStoreOrRead)
{
    const char* cases[] = {
        "\u0100",               // Latin A macron: no byte for it
        "\u20AD",               // next to the euro sign
        "\u0081",               // C1 control, not a Windows-1252 character
        "\uFFFD",               // what an unassigned byte shows as
        "\U0001F3B5",           // outside the BMP
        "\xC3",                 // truncated sequence
        "\xC3(",                // bad continuation
        "\xC0\xA9",             // overlong
        "\xED\xA0\x80",         // surrogate
        "\x80",                 // lone continuation
        "\xF8\x88\x80\x80\x80", //
        "ok \xE2\x82",          // truncated at the end
    };
    for (const char* text : cases)
        EXPECT_FALSE(utf8ToWindows1252(text).has_value()) << text;
}

TEST(Windows1252, EmptyTextIsEmpty)
{
    EXPECT_EQ(windows1252ToUtf8(""), "");
    EXPECT_EQ(utf8ToWindows1252(""), std::optional<std::string>(""));
}

} // namespace
} // namespace stochord
