#include "playback/link/LinkSession.h"

#include <ableton/Link.hpp>

#include <algorithm>
#include <cmath>

namespace stochord {

namespace {

// Link's beats are micro-beat integers underneath: a start that a peer put on
// a bar line may come back a hair after it, and must not cost a whole bar.
constexpr double barLineSlack = 1e-3;

// The first bar boundary at or after `beat` (bar lines at multiples of the
// quantum, where the session's phase is 0).
double barAtOrAfter(double beat, double quantum)
{
    return std::ceil(beat / quantum - barLineSlack) * quantum;
}

} // namespace

struct LinkSession::Impl {
    Impl(double quantumQuarters, double tempoBpm) : quantum(quantumQuarters), link(tempoBpm) {}

    const double quantum;
    ableton::Link link;
    // What our start/stop state reads while no peer has shared one: Link
    // leaves it untouched until a peer's arrives, and we never set our own.
    std::chrono::microseconds ownStartStopTime{};

    // The audio thread's alone (positionAt is single-threaded by contract).
    double earliestBar = 0; // the bar boundary after we joined
    double origin = 0;      // the beat of bar 1 beat 1
    bool reachedOrigin = false;
    bool followsStartStop = false;
    bool wasPlaying = false;
    bool playedSinceOrigin = false; // a start of the session set the origin

    bool peerStartStopIn(const ableton::Link::SessionState& state) const
    {
        return state.isPlaying() || state.timeForIsPlaying() != ownStartStopTime;
    }
};

LinkSession::LinkSession(double quantumQuarters, double tempoBpmIfAlone)
    : impl_(std::make_unique<Impl>(quantumQuarters > 0 ? quantumQuarters : 4.0, tempoBpmIfAlone))
{
    auto& link = impl_->link;
    link.enableStartStopSync(true);
    const auto state = link.captureAppSessionState();
    impl_->ownStartStopTime = state.timeForIsPlaying();
    // Strictly the next bar line: starting on the one we are at would roll
    // before the peers are found, and the session's phase then jumps under us.
    const double beat = state.beatAtTime(link.clock().micros(), impl_->quantum);
    impl_->earliestBar = (std::floor(beat / impl_->quantum) + 1) * impl_->quantum;
    impl_->origin = impl_->earliestBar;
    link.enable(true);
}

LinkSession::~LinkSession()
{
    impl_->link.enable(false);
}

std::chrono::microseconds LinkSession::now() const
{
    return impl_->link.clock().micros();
}

TransportPosition LinkSession::positionAt(std::chrono::microseconds hostTime) const
{
    Impl& s = *impl_;
    const double q = s.quantum;
    const auto state = s.link.captureAudioSessionState();
    const double beat = state.beatAtTime(hostTime, q);

    if (!s.followsStartStop && s.peerStartStopIn(state)) {
        s.followsStartStop = true;
    }
    bool playing = true;
    if (s.followsStartStop) {
        if (state.isPlaying()) {
            if (!s.wasPlaying) {
                s.origin =
                    std::max(s.earliestBar, barAtOrAfter(state.beatAtTime(state.timeForIsPlaying(), q), q));
                s.reachedOrigin = false;
                s.playedSinceOrigin = true;
            }
        } else {
            // A stop takes effect at its time, which may be after this one.
            playing = s.playedSinceOrigin && hostTime < state.timeForIsPlaying();
        }
        s.wasPlaying = state.isPlaying();
    }

    // Joining moves the session's phase under us by up to half a bar; while
    // we wait for bar 1, never wait more than a bar for it from now (not from
    // hostTime, which may be in the past).
    const double beatNow = state.beatAtTime(s.link.clock().micros(), q);
    if (!s.reachedOrigin && s.origin - beatNow > q) {
        const double bars = std::floor((s.origin - beatNow) / q);
        s.origin -= bars * q;
        s.earliestBar = std::min(s.earliestBar, s.origin);
    }
    const double quarters = beat - s.origin;
    if (quarters >= 0) {
        s.reachedOrigin = true;
    }
    return TransportPosition{playing && quarters >= 0, quarters, state.tempo() / 60.0};
}

std::size_t LinkSession::peers() const
{
    return impl_->link.numPeers();
}

double LinkSession::tempo() const
{
    return impl_->link.captureAppSessionState().tempo();
}

bool LinkSession::followsStartStop() const
{
    return impl_->peerStartStopIn(impl_->link.captureAppSessionState());
}

bool LinkSession::sessionPlaying() const
{
    return impl_->link.captureAppSessionState().isPlaying();
}

} // namespace stochord
