#pragma once

#include "midi/SoundingNotes.h"
#include "transport/FollowedTake.h"
#include "transport/MidiSink.h"
#include "transport/TransportPosition.h"

#include <cstddef>
#include <cstdint>

namespace stochord {

// Plays a take against a host's transport, block by block, on the real-time
// thread: no member allocates, locks or does I/O.
//
// A block is given as one or more `process` calls over consecutive frame
// ranges, the first from frame 0; the position at the end of one block is
// the position at frame 0 of the next. Host updates (`setPosition`), a new
// take and muting apply at the point the last `process` call reached; what
// they have to send (note-offs) goes out at the frame the next `process`
// call starts at, before the events due there.
//
// Timing: between updates the position moves on at the last update's
// quartersPerSecond: the position at frame f of a stretch that started with
// an update is anchor + (frames since the update) × quartersPerSecond /
// sampleRate. The event at tick t is due at the first frame whose position
// is at least t / division − kDueTolerance: the tolerance takes up the
// rounding of that sum (below 1e-11 quarter within hours of music) and lies
// far below the least distance between a frame and a tick that does not
// fall on it (about 3e-9 quarter at 48 kHz, 120 ticks to the quarter and a
// whole number of beats per minute), so the frame is the one exact
// arithmetic gives. Events due at one frame keep the take's order.
class TakeFollower {
public:
    static constexpr double kDueTolerance = 1e-10;
    // A rolling update this close to the carried position is followed, not
    // taken for a relocate: a fixed part and a share of the way moved since
    // the last update, for masters whose position drifts against their
    // frame count. Behind the carried position the share and the bound are
    // larger: a master that updates seldom (only on changes) and whose
    // bar/beat/tick falls behind its frames by a few per cent is followed
    // after a long roll too, and following it only waits for it (nothing is
    // sent twice); ahead, the bound stays small, since following sends at
    // once what was skipped. No event is lost or sent twice by following.
    static constexpr double kFollowQuarters = 1.0 / 256;
    static constexpr double kFollowShare = 0.1;
    static constexpr double kFollowMostQuarters = 0.25;
    static constexpr double kFollowBehindShare = 0.05;
    static constexpr double kFollowBehindMostQuarters = 4;

    // The take to play, or nullptr; the caller keeps it alive while it is
    // set. While rolling: note-offs for what sounds, then the new take from
    // the events at or after the current position.
    void setTake(const FollowedTake* take);
    const FollowedTake* take() const { return take_; }

    // A host update. Rolling on from a stop, or a jump away from the carried
    // position: the events at or after the new position (a jump first sends
    // note-offs for the notes sounding). A stop: what `silence` sends,
    // then nothing until it rolls again.
    void setPosition(const TransportPosition& position);

    // While rolling: the events from `quarters` on that the position has
    // already passed go out at the next `process` call's first frame, as
    // for a start heard of late (a network session's). Only until the
    // first event since the roll began (or jumped) is sent: nothing twice.
    void sendFrom(double quarters);

    // Sends the events due in frames [fromFrame, toFrame) of the block, each
    // at its frame; moves the position on to toFrame.
    void process(std::uint32_t fromFrame, std::uint32_t toFrame, double sampleRate, MidiSink& out);

    // Note-offs for every note sounding and All Notes Off on the channels
    // used (the take's and any sent on before), at `frame`, now.
    void silence(std::uint32_t frame, MidiSink& out);

    // Bit c set: channel c (0-based) is not sent; notes sounding on a
    // channel newly muted get their note-offs.
    void muteChannels(std::uint16_t channels);

    // The take's last event has been sent.
    bool finished() const;
    // The position at the point `process` reached.
    double quarters() const;
    bool rolling() const { return rolling_; }

private:
    double positionAt(std::uint64_t framesSinceAnchor) const;
    // Frames after the current point at which an event at `quarters` is due;
    // `limit` when not before it.
    std::uint32_t dueOffset(double quarters, std::uint32_t limit) const;
    void silenceAll(std::uint32_t frame, MidiSink& out);
    void flushPending(std::uint32_t frame, MidiSink& out);
    void send(std::uint32_t frame, const FollowedEvent& event, MidiSink& out);
    void restartAt(double quarters);

    const FollowedTake* take_ = nullptr;
    std::size_t next_ = 0;
    std::size_t restartedAt_ = 0; // next_ when the roll began or jumped
    bool rolling_ = false;
    double anchorQuarters_ = 0;
    double quartersPerSecond_ = 2;
    std::uint64_t sinceAnchor_ = 0;
    double sampleRate_ = 0;
    std::uint16_t muted_ = 0;
    std::uint16_t usedChannels_ = 0; // sent on, by this take or an earlier one
    bool pendingRelease_ = false;
    bool pendingSilence_ = false;
    std::uint16_t pendingMuted_ = 0;
    SoundingNotes sounding_;
};

} // namespace stochord
