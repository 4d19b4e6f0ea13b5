#pragma once

#include <cstddef>
#include <string>

namespace stochord {

// The values a track may hold when it is made in the dialogs: one row per
// setting, read by the dialogs' ranges and checks and by the generator, which
// brings the values of a song file (which may hold anything) back inside the
// measure range before it writes MIDI.
namespace track_limits {

struct Range {
    int min;
    int max;

    constexpr bool contains(long value) const { return value >= min && value <= max; }
    // "Must be between 1 and 999.", the second line of a settings message.
    std::string mustBeBetween() const
    {
        return "Must be between " + std::to_string(min) + " and " + std::to_string(max) + ".";
    }
};

inline constexpr Range kMeasure{1, 999};  // start and end measure
inline constexpr Range kNumerator{1, 99}; // time signature numerator
inline constexpr Range kTempo{10, 400};   // beats per minute, the tempo bar
inline constexpr Range kVolume{0, 127};   // the volume bar
inline constexpr Range kWeight{0, 99};    // a key's, a length's or a transition's weight
inline constexpr Range kChannel{1, 16};   // as shown and held, not the wire value
inline constexpr Range kOctave{0, 4};     // index of -2..+2 octaves

} // namespace track_limits
} // namespace stochord
