#pragma once

#include <string_view>

namespace stochord {

// Writes every byte to the descriptor, going on after a signal interrupts;
// false when a write fails (errno says why) or writes nothing.
bool writeAll(int fd, std::string_view bytes);

} // namespace stochord
