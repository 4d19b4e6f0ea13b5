#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace stochord {

// One channel message of a MIDI file with its place in time: the tick the file
// gives it and the seconds the file's tempo map puts it at.
struct TimedMidiEvent {
    double seconds = 0;
    std::uint32_t tick = 0;
    std::array<std::uint8_t, 3> bytes{};
    std::uint8_t size = 0; // 2 or 3
};

// The tempo map of a file: tempo changes by tick, from which ticks become
// seconds and back.
class TempoMap {
public:
    TempoMap() = default;
    TempoMap(std::uint16_t division, std::vector<std::pair<std::uint32_t, std::uint32_t>> changes);

    double secondsAt(std::uint32_t tick) const;
    std::uint32_t tickAt(double seconds) const;

    // The same in quarter notes, unrounded, for a position between ticks:
    // where the file is after `seconds`, how fast it moves there, and when it
    // reaches `quarters`.
    double quartersAt(double seconds) const;
    double quartersPerSecondAt(double seconds) const;
    double secondsAtQuarters(double quarters) const;

private:
    struct Segment {
        std::uint32_t tick;
        double seconds;
        double secondsPerTick;
    };
    const Segment& segmentAtSeconds(double seconds) const;

    std::vector<Segment> segments_; // by tick, the first at tick 0
    double division_ = 1;
};

// Every channel message of every track, merged in time (ties keep the tracks'
// order, then each track's own), as a port is to be sent them; system
// exclusive and meta events are left out, the tempo events read into `tempo`.
struct TimedMidiFile {
    std::vector<TimedMidiEvent> events;
    TempoMap tempo;
    std::uint16_t division = 0;   // ticks per quarter note
    std::uint32_t totalTicks = 0; // the last track's end
    double totalSeconds = 0;
};

struct TimedMidiRead {
    bool ok = false;
    std::string reason;
    TimedMidiFile file;
};

// Formats 0 and 1, division in ticks per quarter note.
TimedMidiRead readTimedMidi(std::string_view bytes);

} // namespace stochord

#include <filesystem>

namespace stochord {

// The same from a file.
TimedMidiRead readTimedMidiFile(const std::filesystem::path& path);

} // namespace stochord
