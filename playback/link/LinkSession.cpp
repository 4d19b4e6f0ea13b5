/*
 * Joins a Link session and turns each look at it into a LinkReading, from which LinkPosition works
 * out the take's position. positionAt() uses Link's audio-side capture and changes the state kept
 * in LinkPosition; the other queries use the app-side capture or the clock and leave that state
 * alone.
 */
#include "playback/link/LinkSession.h"

#include "playback/link/LinkPosition.h"

#include <ableton/Link.hpp>

namespace stochord {

namespace {

// A bar of no length would give no bar lines: 4/4 then.
double barOrFour(double quantumQuarters)
{
    return quantumQuarters > 0 ? quantumQuarters : 4.0;
}

double beatNow(const ableton::Link& link, double quantum)
{
    return link.captureAppSessionState().beatAtTime(link.clock().micros(), quantum);
}

} // namespace

struct LinkSession::Impl {
    // Members are initialised in the order they are declared, so link must stay first: the other
    // two are read from it, before the session is joined.
    Impl(double quantumQuarters, double tempoBpm)
        : link(tempoBpm), ownStartStopTime(link.captureAppSessionState().timeForIsPlaying()),
          position(barOrFour(quantumQuarters), beatNow(link, barOrFour(quantumQuarters)))
    {
    }

    // The session's start/stop state is a peer's: Link leaves ours untouched
    // until a peer's arrives, and we never set our own.
    bool peerStartStopIn(const ableton::Link::SessionState& state) const
    {
        // A peer's stop leaves isPlaying() false, but its time differs from ours, which the second
        // test catches.
        return state.isPlaying() || state.timeForIsPlaying() != ownStartStopTime;
    }

    ableton::Link link;
    const std::chrono::microseconds ownStartStopTime;
    LinkPosition position; // the audio thread's alone
};

LinkSession::LinkSession(double quantumQuarters, double tempoBpmIfAlone)
    : impl_(std::make_unique<Impl>(quantumQuarters, tempoBpmIfAlone))
{
    // Switched on before joining, so that start/stop is shared from the first moment.
    impl_->link.enableStartStopSync(true);
    impl_->link.enable(true);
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
    auto& s = *impl_;
    // All beats are asked for with LinkPosition's own quantum, otherwise its bar lines would not
    // be the session's.
    const double q = s.position.quantum();
    const auto state = s.link.captureAudioSessionState();
    LinkReading reading;
    reading.beat = state.beatAtTime(hostTime, q);
    reading.beatNow = state.beatAtTime(s.link.clock().micros(), q);
    reading.tempoBpm = state.tempo();
    reading.peerStartStop = s.peerStartStopIn(state);
    reading.playing = state.isPlaying();
    reading.startStopBeat = state.beatAtTime(state.timeForIsPlaying(), q);
    return s.position.at(reading);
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
