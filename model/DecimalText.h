#pragma once

#include <string_view>

namespace stochord {

// Reads a number the way the dialogs read their fields: leading blanks skipped,
// an optional sign, then digits up to the first non-digit; 0 when there are
// none. Only the first `maxChars` characters of the text count (a field's limit).
// The caller cuts the result to the width of the value it stores.
long decimalTextValue(std::string_view text, std::size_t maxChars = std::string_view::npos);

} // namespace stochord
