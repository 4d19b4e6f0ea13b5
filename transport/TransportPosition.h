#pragma once

namespace stochord {

// Where a host's transport is: rolling or not, the position in quarter notes
// from bar 1 beat 1, and how fast that position moves.
struct TransportPosition {
    bool rolling = false;
    double quarters = 0;
    double quartersPerSecond = 2;
};

// A bar/beat/tick position (bars and beats counted from 1, the tick as a
// fraction of the beat) in quarter notes from bar 1 beat 1.
double quartersFromBarBeat(double bar1Based, double beat1Based, double tickFraction, double beatsPerBar,
                           double beatType);

// A tempo in beats of `beatType` per minute as quarter notes per second.
double quartersPerSecond(double beatsPerMinute, double beatType);

} // namespace stochord
