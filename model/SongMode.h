#pragma once

#include <cstdint>
#include <string_view>

namespace stochord {

enum class SongMode : std::uint8_t {
    ModeNone = 0,
    ModeConditional = 1,
    ModeRandom = 2,
};

// The mode as the song's text forms name it: "conditional", "random" or "none".
constexpr std::string_view songModeName(SongMode mode)
{
    switch (mode) {
    case SongMode::ModeConditional:
        return "conditional";
    case SongMode::ModeRandom:
        return "random";
    case SongMode::ModeNone:
        break;
    }
    return "none";
}

} // namespace stochord
