#pragma once

#include "transport/MidiSink.h"
#include "transport/TransportPosition.h"

#include <cstdint>

namespace stochord {

// MIDI clock for the instruments that follow one (drum machines, hardware
// sequencers), cycle by cycle on the real-time thread: 24 pulses (0xF8) a
// quarter note at the position's own pace, Start (0xFA) with the first pulse
// when the music starts at its beginning, else Song Position Pointer (0xF2)
// and Continue (0xFB) with the first pulse at the next sixteenth note (the
// pointer's step), and Stop (0xFC) when it stops. No member allocates or locks.
class MidiClock {
public:
    static constexpr int kPulsesPerQuarter = 24;
    static constexpr int kPulsesPerSixteenth = 6;
    // The pointer counts sixteenths in 14 bits.
    static constexpr std::int64_t kMostSixteenths = 16383;

    // One cycle of frames [0, frames), `at` being the position at its frame
    // 0. `jumped`: the position is not where the music would have moved on
    // to (a relocate): the receiver is stopped and given the new place.
    void cycle(const TransportPosition& at, bool jumped, std::uint32_t frames, double sampleRate,
               MidiSink& out);

    // Stop at `frame` when the clock runs; then nothing until it rolls again.
    void stop(std::uint32_t frame, MidiSink& out);

    bool running() const { return running_; }
    // The next pulse to send, counted from bar 1 beat 1.
    std::int64_t nextPulse() const { return nextPulse_; }

private:
    void place(double quarters, MidiSink& out);

    bool running_ = false;  // Start or Continue sent (or due), no Stop since
    bool announce_ = false; // Start or Continue goes with the next pulse
    std::uint8_t announcement_ = 0xFA;
    std::int64_t nextPulse_ = 0;
};

} // namespace stochord
