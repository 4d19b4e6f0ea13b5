#pragma once

#include <cstdint>

namespace stochord {

enum class SongMode : std::uint8_t {
    ModeNone = 0,
    ModeConditional = 1,
    ModeRandom = 2,
};

} // namespace stochord
