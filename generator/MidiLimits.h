#pragma once

#include "model/TrackLimits.h"

#include <algorithm>
#include <cstdint>

namespace stochord {

// What a Standard MIDI File can carry. Songs made in the dialogs always lie
// inside these limits; a song file can hold anything, so every value that
// reaches the file passes through one of these first. Values already inside
// come back unchanged, so in-range songs give the same bytes as before.
namespace midi_limits {

inline constexpr std::uint32_t kMaxVarLen = 0x0FFFFFFF; // 28 bits
// The measures a track made in the dialogs may span.
inline constexpr auto kFirstMeasure = static_cast<std::uint16_t>(track_limits::kMeasure.min);
inline constexpr auto kLastMeasure = static_cast<std::uint16_t>(track_limits::kMeasure.max);
// 60000000 / 4 still fits the 3 bytes of a tempo event; 3 would not.
inline constexpr std::uint32_t kMinTempo = 4;
inline constexpr unsigned kMaxNumerator = 127;
inline constexpr unsigned kMaxDenominator = 32;
inline constexpr unsigned kMaxDataByte = 127;
inline constexpr unsigned kChannels = 16;

constexpr std::uint32_t tempo(std::uint32_t bpm)
{
    return std::max(bpm, kMinTempo);
}

constexpr unsigned numerator(unsigned n)
{
    return std::clamp(n, 1u, kMaxNumerator);
}

// The largest power of two 1..32 not above d; 0 counts as 1.
constexpr unsigned denominator(unsigned d)
{
    unsigned power = 1;
    while (power * 2 <= std::min(d, kMaxDenominator))
        power *= 2;
    return power;
}

// log2 of a power of two 1..32.
constexpr unsigned denominatorPower(unsigned d)
{
    unsigned power = 0;
    for (unsigned v = denominator(d); v > 1; v /= 2)
        ++power;
    return power;
}

constexpr std::uint16_t measure(std::uint16_t m)
{
    return std::clamp(m, kFirstMeasure, kLastMeasure);
}

constexpr unsigned dataByte(unsigned value)
{
    return std::min(value, kMaxDataByte);
}

// Patches 0..127 are General MIDI programs; the drum entry (128) and anything
// past it have no program number and play program 0 (on the drum channel that
// selects the standard kit).
constexpr unsigned program(unsigned patch)
{
    return patch <= kMaxDataByte ? patch : 0;
}

// Channel 1..16 as the track holds it, 0..15 on the wire.
constexpr unsigned wireChannel(unsigned channel)
{
    return std::clamp(channel, 1u, kChannels) - 1;
}

} // namespace midi_limits
} // namespace stochord
