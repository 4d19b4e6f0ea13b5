#pragma once

#include "transport/TransportPosition.h"

namespace stochord {

// One look at a Link session, in the session's beats for a quantum of one bar
// (bar lines where the beat is a multiple of the quantum).
struct LinkReading {
    double beat = 0;    // at the time asked about
    double beatNow = 0; // at the time of the look
    double tempoBpm = 120;
    bool peerStartStop = false; // a peer's start or stop has reached us
    bool playing = false;       // the session's start/stop state
    double startStopBeat = 0;   // where that start or stop is (or was) due
};

// The take's position on a Link session: bar 1 beat 1 on the first bar line
// after we joined, and, once a peer shares start/stop, on the first bar line
// at or after each start (never before the join's). Standard library only, so
// that the rules can be tried without a network; LinkSession feeds it.
// Keeps a little state between looks: one caller at a time.
class LinkPosition {
public:
    // quantumQuarters > 0.
    LinkPosition(double quantumQuarters, double beatAtJoin);

    TransportPosition at(const LinkReading& reading);

    double quantum() const { return quantum_; }

private:
    double quantum_;
    double earliestBar_; // the bar line after we joined
    double origin_;      // the beat of bar 1 beat 1
    bool reachedOrigin_ = false;
    bool wasPlaying_ = false;
    bool startedSinceJoin_ = false; // a start of the session set the origin
};

} // namespace stochord
