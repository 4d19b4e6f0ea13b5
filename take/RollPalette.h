#pragma once

#include "take/Rgb.h"

namespace stochord::roll_palette {

// The colours of a take's lanes, the same in the song view and in the roll's
// pictures; each track's notes take trackColour(). The pictures' page, text
// and ruler are their own.
inline constexpr Rgb kLaneRow{238, 238, 238};
inline constexpr Rgb kBlackKeyRow{226, 226, 226};
inline constexpr Rgb kBarLine{168, 168, 168};
inline constexpr Rgb kBeatLine{214, 214, 214};
inline constexpr Rgb kWhiteKey{255, 255, 255};
inline constexpr Rgb kBlackKey{58, 58, 58};

} // namespace stochord::roll_palette
