#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace stochord::fuzz {

// The check a corpus replay runs on each file: each replay program links the
// one definition of its reader. Returns what went wrong, or an empty text.
std::string checkFuzzInput(const std::uint8_t* data, std::size_t size);

} // namespace stochord::fuzz
