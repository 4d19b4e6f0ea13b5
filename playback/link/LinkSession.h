#pragma once

#include "transport/TransportPosition.h"

#include <chrono>
#include <cstddef>
#include <memory>

namespace stochord {

// Our place in the Link session of the local network, joined for as long as
// the object lives. Tempo and beat come from the session's timeline with a
// quantum of one bar of the take; bar 1 beat 1 of the take falls on the
// session's first bar boundary after we joined, so the position is negative
// (and not rolling) until then. Once a peer shares start/stop, rolling
// follows the session's playing state, and each start puts bar 1 on the first
// bar boundary at or after it (never before the one after we joined). Link
// tells a peer that joins of the session's start/stop only when it next
// changes: until then the timeline alone rules, even if the session is
// stopped.
//
// positionAt() is real-time safe and, like Link's audio-side capture it
// rests on, must be called from one thread only (the audio thread); the
// other members may be called from any thread.
class LinkSession {
public:
    explicit LinkSession(double quantumQuarters, double tempoBpmIfAlone);
    ~LinkSession();
    LinkSession(const LinkSession&) = delete;
    LinkSession& operator=(const LinkSession&) = delete;

    // The host clock Link measures the session against.
    std::chrono::microseconds now() const;
    TransportPosition positionAt(std::chrono::microseconds hostTime) const;
    std::size_t peers() const;
    // The session's tempo in quarter notes per minute.
    double tempo() const;
    // Whether a peer's start/stop has been seen, so that rolling follows it.
    bool followsStartStop() const;
    // The session's start/stop state: playing, or stopped (as long as no
    // peer's has been seen, stopped).
    bool sessionPlaying() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace stochord
