#include "model/DecimalText.h"

namespace stochord {

long decimalTextValue(std::string_view text, std::size_t maxChars)
{
    text = text.substr(0, maxChars);
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    long value = 0;
    // Fields are a few characters long; the cap only keeps a pasted text from overflowing.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 100000000; ++i)
        value = value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

} // namespace stochord
