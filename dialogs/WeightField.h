#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace stochord {

// A two-character weight field, as in the key rows and the rhythm grid.
inline constexpr int kWeightFieldChars = 2;

// "%2d": a blank before one-digit weights, so 0 shows as " 0".
std::string weightFieldText(std::uint8_t weight);

// The field's first two characters as a decimal number, cut to its low
// 8 bits: "-5" gives 251 (which the checks refuse) and "ab" gives 0.
std::uint8_t weightFieldValue(std::string_view text);

} // namespace stochord
