#pragma once

#include <cstdint>
#include <vector>

namespace stochord {

// One note of a take as the MIDI file holds it: file ticks, MIDI key.
struct TakeNote {
    std::uint32_t startTick = 0;
    std::uint32_t lengthTicks = 0;
    std::uint8_t key = 0;
    std::uint8_t velocity = 0;
    friend bool operator==(const TakeNote&, const TakeNote&) = default;
};

// The notes one song track drew, sorted by start.
struct TakeTrack {
    std::vector<TakeNote> notes;
    std::uint8_t channel = 0; // 0..15 as on the wire; 0 when the track has no notes
};

// What one Generate wrote, read back from the very bytes of its MIDI file:
// track i is the song's track i (the file's conductor track is left out).
struct Take {
    std::uint32_t division = 120;
    std::vector<TakeTrack> tracks;
    // Which take since the program started (1 = the first) and how many values
    // the random source had drawn before it: `stochord-cli ... --draws N`.
    unsigned number = 0;
    std::uint32_t draws = 0;

    // The tick just after the last note of any track.
    std::uint32_t endTick() const;
    std::size_t noteCount() const;
};

} // namespace stochord
