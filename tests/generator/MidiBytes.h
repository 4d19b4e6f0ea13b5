#pragma once

#include "tests/support/core/FileBytes.h"

#include <string>
#include <string_view>

namespace stochord::test {

// Text where a file holds text, to stand between bytes() in golden data.
inline std::string text(std::string_view s)
{
    return std::string(s);
}

// Shown as "00 FF 2F 00" when a comparison fails.
std::string hex(std::string_view data);

} // namespace stochord::test
