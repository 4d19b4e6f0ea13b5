#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace stochord::test {

// Golden bytes written as hex numbers, with text where a file holds text.
inline std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out += static_cast<char>(static_cast<std::uint8_t>(v));
    return out;
}

inline std::string text(std::string_view s)
{
    return std::string(s);
}

// Shown as "00 FF 2F 00" when a comparison fails.
std::string hex(std::string_view data);

} // namespace stochord::test
