#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stochord {

// One channel message of a take, placed in quarter notes from its start.
struct FollowedEvent {
    double quarters = 0; // tick / division
    std::uint32_t tick = 0;
    std::array<std::uint8_t, 3> bytes{};
    std::uint8_t size = 0;
};

// A take made ready, off the real-time thread, to be played against a
// host's transport: its channel messages in the order a port is to get them
// (by tick; ties in the file's order), placed in quarter notes.
class FollowedTake {
public:
    // nullopt, with `reason` set when given, for bytes that are no MIDI file
    // the core can read.
    static std::optional<FollowedTake> fromMidi(std::string_view bytes, std::string* reason);

    const std::vector<FollowedEvent>& events() const { return events_; }
    std::uint16_t division() const { return division_; }
    // Bit c set when the take sends on channel c (0-based).
    std::uint16_t channels() const { return channels_; }
    // The last event's place; 0 for a take without events.
    double lastQuarters() const { return events_.empty() ? 0 : events_.back().quarters; }

    // The first event at or after `quarters`, less `tolerance`.
    std::size_t firstAtOrAfter(double quarters, double tolerance = 0) const;

private:
    std::vector<FollowedEvent> events_;
    std::uint16_t division_ = 0;
    std::uint16_t channels_ = 0;
};

} // namespace stochord
