#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace stochord::fuzz {

// Reads the bytes as a song file, writes what was read and reads that back.
// Returns what went wrong, or an empty text when the second reading gives the
// same song as the first.
std::string checkSongFileBytes(const std::uint8_t* data, std::size_t size);

} // namespace stochord::fuzz
