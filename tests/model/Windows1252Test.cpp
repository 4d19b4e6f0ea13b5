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
