#include "playback/link/LinkPosition.h"

#include <algorithm>
#include <cmath>

namespace stochord {

namespace {

// Link's beats are micro-beat integers underneath: a start that a peer put on
// a bar line may come back a hair after it, and must not cost a whole bar.
constexpr double barLineSlack = 1e-3;

} // namespace

LinkPosition::LinkPosition(double quantumQuarters, double beatAtJoin)
    : quantum_(quantumQuarters),
      // Strictly the next bar line: starting on the one we are at would roll
      // before the peers are found, and the session's phase then jumps under us.
      earliestBar_((std::floor(beatAtJoin / quantum_) + 1) * quantum_), origin_(earliestBar_)
{
}

TransportPosition LinkPosition::at(const LinkReading& r)
{
    const double q = quantum_;
    bool playing = true;
    if (r.peerStartStop) {
        if (r.playing) {
            if (!wasPlaying_) {
                const double startBar = std::ceil(r.startStopBeat / q - barLineSlack) * q;
                origin_ = std::max(earliestBar_, startBar);
                reachedOrigin_ = false;
                startedSinceJoin_ = true;
            }
        } else {
            // A stop takes effect where it is due, which may be after this beat.
            playing = startedSinceJoin_ && r.beat < r.startStopBeat;
        }
        wasPlaying_ = r.playing;
    }

    // Joining moves the session's phase under us by up to half a bar; while
    // we wait for bar 1, never wait more than a bar for it from now (not
    // from the beat asked about, which may be in the past).
    if (!reachedOrigin_ && origin_ - r.beatNow > q) {
        origin_ -= std::floor((origin_ - r.beatNow) / q) * q;
        earliestBar_ = std::min(earliestBar_, origin_);
    }
    if (r.beatNow >= origin_) {
        reachedOrigin_ = true;
    }
    const double quarters = r.beat - origin_;
    return TransportPosition{playing && quarters >= 0, quarters, r.tempoBpm / 60.0};
}

} // namespace stochord
