#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace stochord {

// Song files hold descriptions as Windows-1252 bytes; people see UTF-8 text.

// Every byte has a meaning except the five unassigned ones (81 8D 8F 90 9D),
// which are shown as U+FFFD.
std::string windows1252ToUtf8(std::string_view bytes);

// std::nullopt when the text is not valid UTF-8 or holds a character that has
// no Windows-1252 byte.
std::optional<std::string> utf8ToWindows1252(std::string_view text);

} // namespace stochord
