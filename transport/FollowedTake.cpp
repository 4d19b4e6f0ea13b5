/*
 * Turns the bytes of a MIDI file into a list of events placed in quarter notes, and finds where in
 * that list playing should begin. The search relies on the events staying in the tick order the
 * reader gives them.
 */
#include "transport/FollowedTake.h"

#include "midi/TimedMidiEvents.h"

#include <algorithm>

namespace stochord {

std::optional<FollowedTake> FollowedTake::fromMidi(std::string_view bytes, std::string* reason)
{
    TimedMidiRead read = readTimedMidi(bytes);
    // A zero division is refused here because each tick is divided by it below.
    if (!read.ok || read.file.division == 0) {
        if (reason)
            *reason = read.reason.empty() ? "The MIDI file cannot be read." : read.reason;
        return std::nullopt;
    }
    FollowedTake take;
    take.division_ = read.file.division;
    take.events_.reserve(read.file.events.size());
    for (const TimedMidiEvent& e : read.file.events) {
        FollowedEvent event;
        event.tick = e.tick;
        // With 480 ticks to the quarter, tick 360 lands at 0.75.
        event.quarters = static_cast<double>(e.tick) / take.division_;
        event.bytes = e.bytes;
        event.size = e.size;
        take.events_.push_back(event);
        // The status byte's low four bits are the channel, so 0x93 sets bit 3.
        take.channels_ = static_cast<std::uint16_t>(take.channels_ | (1u << (e.bytes[0] & 0x0Fu)));
    }
    return take;
}

// Returns events().size() when no event is that late, so check the index before using it.
std::size_t FollowedTake::firstAtOrAfter(double quarters, double tolerance) const
{
    const auto at = std::lower_bound(events_.begin(), events_.end(), quarters - tolerance,
                                     [](const FollowedEvent& e, double q) { return e.quarters < q; });
    return static_cast<std::size_t>(at - events_.begin());
}

} // namespace stochord
