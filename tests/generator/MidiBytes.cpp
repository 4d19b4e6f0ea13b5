/*
 * Renders each byte as two uppercase hex digits, cast to unsigned first so that 0xFF prints as FF
 * where char is signed.
 */
#include "tests/generator/MidiBytes.h"

#include <cstdio>

namespace stochord::test {

std::string hex(std::string_view data)
{
    std::string out;
    char buffer[4];
    for (char c : data) {
        std::snprintf(buffer, sizeof buffer, "%02X", static_cast<unsigned>(static_cast<std::uint8_t>(c)));
        if (!out.empty())
            out += ' ';
        out += buffer;
    }
    return out;
}

} // namespace stochord::test
