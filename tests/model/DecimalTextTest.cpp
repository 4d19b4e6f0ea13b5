/*
 * Checks that decimalTextValue takes the number at the start of a text within a character limit,
 * and gives 0 where none starts.
 */
#include "model/DecimalText.h"

#include <gtest/gtest.h>

namespace stochord {
namespace {

TEST(DecimalTextValue, ReadsLeadingNumberLikeADialogField)
{
    struct Case {
        const char* text;
        std::size_t maxChars;
        long value;
    };
    // The limit counts leading blanks too: two characters of "  7" are both blank, so the value is
    // 0, while "9999" cut to three gives 999.
    const Case cases[] = {
        {"120", 3, 120}, {"  42", 10, 42}, {"-7", 5, -7}, {"+9", 5, 9},  {"12ab", 5, 12},
        {"abc", 5, 0},   {"", 5, 0},       {"-", 5, 0},   {"4 5", 5, 4}, {"9999", 3, 999},
        {"  7", 2, 0},   {"\t3", 5, 3},    {"007", 5, 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decimalTextValue(c.text, c.maxChars), c.value) << '"' << c.text << "\" / " << c.maxChars;
}

TEST(DecimalTextValue, PastedLongNumberDoesNotOverflow)
{
    const long value = decimalTextValue(std::string(400, '9'));

    EXPECT_GT(value, 0);
}

} // namespace
} // namespace stochord
