#pragma once

#include "model/Track.h"
#include "take/Take.h"

#include <array>
#include <cstdint>
#include <map>
#include <utility>

namespace stochord {

// What one track of a take drew, in the values of the track's tables: keys
// 0..48 of its keyboard and length codes 0..5, each alone and as transitions
// from the note before (the chain's start value is drawn but never played, so
// the first note has no transition).
struct TakeCounts {
    using Transition = std::pair<std::uint8_t, std::uint8_t>; // from, to

    std::array<std::uint64_t, 256> keys{};
    std::array<std::uint64_t, 256> lengths{};
    std::map<Transition, std::uint64_t> keyTransitions;
    std::map<Transition, std::uint64_t> lengthTransitions;
    // Notes whose MIDI key or length no table value gives (a key pushed to
    // 127 at the top of the range): counted nowhere else.
    std::uint64_t unmatched = 0;
    std::uint64_t notes = 0;
};

// The key 0..48 a MIDI key is at the track's octave; -1 when none is.
int keyIndexOf(std::uint8_t midiKey, const Track& track);
// The length code whose ticks `lengthTicks` are; -1 when none has them.
int lengthCodeOf(std::uint32_t lengthTicks);

TakeCounts countTake(const TakeTrack& notes, const Track& track);

} // namespace stochord
