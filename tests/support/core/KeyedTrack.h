#pragma once

#include "model/Track.h"

#include <cstdint>
#include <string_view>

namespace stochord::test {

// A new track but for the settings a song's track list is ordered and shown by.
Track keyedTrack(std::uint16_t start, std::uint16_t end, std::uint8_t channel = 1, std::uint8_t patch = 0,
                 std::string_view description = "Empty Track");

} // namespace stochord::test
