/*
 * Turns host updates and blocks of frames into timed MIDI writes. An update sets an anchor
 * position and speed; the frames counted since then give the position from which each event's due
 * frame is worked out. The index next_ moves forward as events come due and is placed anew by a
 * start, a jump or a new take. Changes made between blocks only set pending flags, which the next
 * process call flushes first, while silence writes at once.
 */
#include "transport/TakeFollower.h"

#include <algorithm>
#include <cmath>

namespace stochord {

namespace {

// MIDI also lets a note-on with velocity 0 end a note, so 0x93 with a third byte of 0 counts.
bool isNoteOff(const std::array<std::uint8_t, 3>& bytes)
{
    const int kind = bytes[0] & 0xF0;
    return kind == 0x80 || (kind == 0x90 && bytes[2] == 0);
}

} // namespace

// Worked out from the whole frame count each time, so rounding does not build up from block to
// block. At 2 quarters per second and 48000 Hz, 24000 frames add 1 quarter.
double TakeFollower::positionAt(std::uint64_t framesSinceAnchor) const
{
    if (!rolling_ || sampleRate_ <= 0)
        return anchorQuarters_;
    return anchorQuarters_ + static_cast<double>(framesSinceAnchor) * quartersPerSecond_ / sampleRate_;
}

double TakeFollower::quarters() const
{
    return positionAt(sinceAnchor_);
}

bool TakeFollower::finished() const
{
    // next_ also passes events that were muted or dropped, so those count as done; a take without
    // events is finished at once.
    return take_ != nullptr && next_ >= take_->events().size();
}

void TakeFollower::restartAt(double quarters)
{
    next_ = take_ ? take_->firstAtOrAfter(quarters, kDueTolerance) : 0;
    restartedAt_ = next_;
}

void TakeFollower::setTake(const FollowedTake* take)
{
    if (take == take_)
        return;
    if (sounding_.anySounding())
        pendingRelease_ = true;
    const double now = quarters();
    take_ = take;
    restartAt(now);
}

void TakeFollower::setPosition(const TransportPosition& position)
{
    if (!position.rolling) {
        if (rolling_)
            pendingSilence_ = true;
        // next_ can stay where it is, since the next rolling update places it anew.
        rolling_ = false;
        anchorQuarters_ = position.quarters;
        quartersPerSecond_ = position.quartersPerSecond;
        sinceAnchor_ = 0;
        return;
    }
    if (!rolling_) {
        restartAt(position.quarters);
    } else {
        const double carried = quarters();
        const double moved = std::abs(carried - anchorQuarters_);
        const double ahead = position.quarters - carried;
        // One quarter after the last update, an update up to 1/256 + 0.1, about 0.104 quarter,
        // ahead is still followed. Following leaves next_ alone and only moves the anchor.
        const double follow =
            ahead >= 0 ? std::min(kFollowQuarters + kFollowShare * moved, kFollowMostQuarters)
                       : std::min(kFollowQuarters + kFollowBehindShare * moved, kFollowBehindMostQuarters);
        if (!(std::abs(ahead) <= follow)) {
            if (sounding_.anySounding())
                pendingRelease_ = true;
            restartAt(position.quarters);
        }
    }
    rolling_ = true;
    anchorQuarters_ = position.quarters;
    quartersPerSecond_ = position.quartersPerSecond;
    sinceAnchor_ = 0;
}

void TakeFollower::sendFrom(double quarters)
{
    // Only before anything of this roll is sent: what was sent stays sent.
    if (rolling_ && take_ && next_ == restartedAt_) {
        // The min lets next_ move back but not forward. The events regained lie behind the
        // position, so dueOffset gives them offset 0.
        next_ = std::min(next_, take_->firstAtOrAfter(quarters, kDueTolerance));
        restartedAt_ = next_;
    }
}

void TakeFollower::muteChannels(std::uint16_t channels)
{
    // Adds up over several calls before a flush, so a channel muted and unmuted in between still
    // gets its note-offs. Going from mask 0b01 to 0b11 adds just 0b10.
    pendingMuted_ = static_cast<std::uint16_t>(pendingMuted_ | (channels & ~muted_));
    muted_ = channels;
}

void TakeFollower::silenceAll(std::uint32_t frame, MidiSink& out)
{
    auto write = [&](const std::array<std::uint8_t, 3>& bytes) { out.write(frame, bytes.data(), 3); };
    sounding_.release(write);
    const unsigned channels = usedChannels_ | (take_ ? take_->channels() : 0u);
    for (std::uint8_t channel = 0; channel < 16; ++channel) {
        if ((channels >> channel) & 1u)
            write({std::uint8_t(0xB0 | channel), SoundingNotes::kAllNotesOff, 0});
    }
}

void TakeFollower::silence(std::uint32_t frame, MidiSink& out)
{
    silenceAll(frame, out);
    // What was pending is covered by the writes above; left set, it would be sent again by the
    // next process call.
    pendingRelease_ = false;
    pendingSilence_ = false;
    pendingMuted_ = 0;
}

void TakeFollower::flushPending(std::uint32_t frame, MidiSink& out)
{
    auto write = [&](const std::array<std::uint8_t, 3>& bytes) { out.write(frame, bytes.data(), 3); };
    // A pending silence releases every sounding note, so it takes the place of the two narrower
    // releases.
    if (pendingSilence_) {
        silenceAll(frame, out);
    } else {
        if (pendingMuted_ != 0)
            sounding_.silenceChannels(pendingMuted_, write);
        if (pendingRelease_)
            sounding_.release(write);
    }
    pendingSilence_ = false;
    pendingRelease_ = false;
    pendingMuted_ = 0;
}

std::uint32_t TakeFollower::dueOffset(double quarters, std::uint32_t limit) const
{
    const double target = quarters - kDueTolerance;
    // An event already passed goes out at the first frame instead of being lost.
    if (positionAt(sinceAnchor_) >= target)
        return 0;
    if (quartersPerSecond_ <= 0)
        return limit;
    // A first guess from the inverse of positionAt, then the frames on
    // either side checked with positionAt itself, so that the rule above
    // holds whatever the division rounds.
    const double guess =
        (target - anchorQuarters_) * sampleRate_ / quartersPerSecond_ - static_cast<double>(sinceAnchor_);
    // Keeps the cast below within range and also catches a NaN. The margin of 2 leaves room for
    // the check of neighbouring frames.
    if (!(guess < static_cast<double>(limit) + 2))
        return limit;
    // With anchor 0, 2 quarters per second, 48000 Hz and 11776 frames gone, an event at 0.5
    // quarter is due at frame 12000, so k is 224.
    std::uint32_t k = guess <= 0 ? 0 : static_cast<std::uint32_t>(std::ceil(guess));
    while (k > 0 && positionAt(sinceAnchor_ + k - 1) >= target)
        --k;
    while (k < limit && positionAt(sinceAnchor_ + k) < target)
        ++k;
    return std::min(k, limit);
}

void TakeFollower::send(std::uint32_t frame, const FollowedEvent& event, MidiSink& out)
{
    const int channel = event.bytes[0] & 0x0F;
    if ((muted_ >> channel) & 1u)
        return;
    // A note-off whose note does not sound (it began before a relocate, or
    // its note-on was dropped) is left out.
    if (isNoteOff(event.bytes) && !sounding_.isOn(channel, event.bytes[1]))
        return;
    // Notes are recorded only once written: a dropped note-on is not taken as sounding, and a
    // dropped note-off leaves its note to be released later.
    if (!out.write(frame, event.bytes.data(), event.size))
        return;
    TimedMidiEvent sent;
    sent.tick = event.tick;
    sent.bytes = event.bytes;
    sent.size = event.size;
    sounding_.sent(sent);
    usedChannels_ = static_cast<std::uint16_t>(usedChannels_ | (1u << channel));
}

void TakeFollower::process(std::uint32_t fromFrame, std::uint32_t toFrame, double sampleRate, MidiSink& out)
{
    sampleRate_ = sampleRate;
    // Comes before the early return, so pending note-offs go out even when stopped or given an
    // empty range.
    flushPending(fromFrame, out);
    if (!rolling_ || toFrame <= fromFrame || sampleRate <= 0)
        return;
    const std::uint32_t frames = toFrame - fromFrame;
    if (take_) {
        const std::vector<FollowedEvent>& events = take_->events();
        while (next_ < events.size()) {
            const std::uint32_t offset = dueOffset(events[next_].quarters, frames);
            // Events are in tick order, so the first one not due in this range ends the search.
            if (offset >= frames)
                break;
            send(fromFrame + offset, events[next_], out);
            ++next_;
        }
    }
    // Moved on only after the loop, because each offset is counted from fromFrame.
    sinceAnchor_ += frames;
}

} // namespace stochord
