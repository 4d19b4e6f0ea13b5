/*
 * Reads a MIDI file's channel messages into one time-ordered list, and converts between ticks,
 * seconds and quarter notes. Each track is read in turn by a TrackEvents visitor that appends to
 * lists shared by all tracks, so a tempo change in any track holds for the whole file. Only when
 * every track is read can the TempoMap be built, and only then do the events get their seconds.
 */
#include "midi/TimedMidiEvents.h"

#include "midi/MidiFileReader.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace stochord {

namespace {

constexpr std::uint32_t kDefaultMicrosPerQuarter = 500000;
constexpr double kDefaultQuartersPerSecond = 1e6 / kDefaultMicrosPerQuarter;

// The track and the index within it settle the order of events that share a tick.
struct Placed {
    TimedMidiEvent event;
    std::size_t track;
    std::size_t index;
};

// One track's channel messages into `events`, its tempo changes into `tempos`,
// and the tick its end falls on.
struct TrackEvents : midi_file::EventVisitor {
    TrackEvents(std::size_t number, std::vector<Placed>& placed,
                std::vector<std::pair<std::uint32_t, std::uint32_t>>& tempoChanges)
        : track(number), events(placed), tempos(tempoChanges)
    {
    }

    void channel(std::uint32_t tick, std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
    {
        TimedMidiEvent event;
        event.tick = tick;
        event.bytes = {status, data1, data2};
        // The upper four bits give the kind of message. Program change (0xC0) and channel pressure
        // (0xD0) carry one data byte, so 2 bytes count; the other kinds carry two.
        const std::uint8_t kind = status & 0xF0u;
        event.size = kind == 0xC0 || kind == 0xD0 ? 2 : 3;
        events.push_back({event, track, index++});
    }

    void meta(std::uint32_t tick, std::uint8_t type, std::string_view data)
    {
        if (type != midi_file::kSetTempo || data.size() != 3)
            return;
        // A tempo of zero is passed over: its ticks would take no time, and the map divides by
        // seconds per tick.
        const std::uint32_t micros = midi_file::bigEndian(data.data(), 3);
        if (micros > 0)
            tempos.emplace_back(tick, micros);
    }

    void end(std::uint32_t tick) { last = tick; }

    std::size_t track;
    std::vector<Placed>& events;
    std::vector<std::pair<std::uint32_t, std::uint32_t>>& tempos;
    std::size_t index = 0;
    std::uint32_t last = 0;
};

} // namespace

TempoMap::TempoMap(std::uint16_t division, std::vector<std::pair<std::uint32_t, std::uint32_t>> changes)
{
    // The changes arrive track by track, not by tick. A stable sort keeps the reading order within
    // a tick, so the change read last takes effect.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const double perQuarter = division > 0 ? division : 1;
    division_ = perQuarter;
    // A segment at tick 0 with the default tempo always comes first, so every lookup finds a
    // segment at or before its position.
    segments_.push_back({0, 0.0, kDefaultMicrosPerQuarter / 1e6 / perQuarter});
    for (const auto& [tick, micros] : changes) {
        const Segment& last = segments_.back();
        // Each start builds on the segment before. At division 480 a change at tick 960 falls at
        // 960 / 960 = 1 second; if it sets 1000000 microseconds, tick 1440 falls at 1 + 480 / 480
        // = 2 seconds.
        const double at = last.seconds + (tick - last.tick) * last.secondsPerTick;
        const double perTick = micros / 1e6 / perQuarter;
        // Replacing instead of adding keeps the segments' ticks strictly rising; it is also how a
        // change at tick 0 displaces the default.
        if (tick == last.tick)
            segments_.back().secondsPerTick = perTick; // the later of two at one tick holds
        else
            segments_.push_back({tick, at, perTick});
    }
}

double TempoMap::secondsAt(std::uint32_t tick) const
{
    if (segments_.empty())
        return 0;
    // Finds the first segment that starts after the tick; the one before it is in force. A tick
    // right on a change belongs to the new segment.
    auto after = std::upper_bound(segments_.begin(), segments_.end(), tick,
                                  [](std::uint32_t t, const Segment& s) { return t < s.tick; });
    const Segment& s = *std::prev(after);
    return s.seconds + (tick - s.tick) * s.secondsPerTick;
}

std::uint32_t TempoMap::tickAt(double seconds) const
{
    if (segments_.empty() || seconds <= 0)
        return 0;
    auto after = std::upper_bound(segments_.begin(), segments_.end(), seconds,
                                  [](double t, const Segment& s) { return t < s.seconds; });
    const Segment& s = *std::prev(after);
    const double ticks = s.tick + (seconds - s.seconds) / s.secondsPerTick;
    // Rounds down to the tick already reached. The cap comes before the cast, since converting a
    // double beyond the range is undefined.
    return ticks >= UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(std::floor(ticks));
}

// Needs at least one segment, which its callers check first. A time before the start takes the
// first segment.
const TempoMap::Segment& TempoMap::segmentAtSeconds(double seconds) const
{
    auto after = std::upper_bound(segments_.begin(), segments_.end(), seconds,
                                  [](double t, const Segment& s) { return t < s.seconds; });
    return after == segments_.begin() ? segments_.front() : *std::prev(after);
}

double TempoMap::quartersAt(double seconds) const
{
    if (segments_.empty() || seconds <= 0)
        return 0;
    const Segment& s = segmentAtSeconds(seconds);
    // Continuing the example above, 1.5 seconds is tick 960 + 0.5 * 480 = 1200, which is 2.5
    // quarters.
    return (s.tick + (seconds - s.seconds) / s.secondsPerTick) / division_;
}

double TempoMap::quartersPerSecondAt(double seconds) const
{
    if (segments_.empty())
        return kDefaultQuartersPerSecond;
    // At 500000 microseconds per quarter this gives 2, the same as the default for an empty map.
    // Negative times use the opening tempo.
    return 1.0 / (segmentAtSeconds(std::max(seconds, 0.0)).secondsPerTick * division_);
}

double TempoMap::secondsAtQuarters(double quarters) const
{
    if (segments_.empty() || quarters <= 0)
        return 0;
    // Kept as a double so that a position between ticks survives: 2.5 quarters at 480 is tick
    // 1200, and the example's map puts it back at 1.5 seconds.
    const double tick = quarters * division_;
    auto after = std::upper_bound(segments_.begin(), segments_.end(), tick,
                                  [](double t, const Segment& s) { return t < s.tick; });
    const Segment& s = *std::prev(after);
    return s.seconds + (tick - s.tick) * s.secondsPerTick;
}

TimedMidiRead readTimedMidi(std::string_view bytes)
{
    TimedMidiRead result;
    // One reason serves every failure. The file is filled in only after the last check, so a
    // failed result holds no events.
    auto fail = [&result] {
        result.ok = false;
        result.reason = "The MIDI file cannot be read.";
        return result;
    };
    SmfInput in(bytes);
    midi_file::Header header;
    // The order matters: the fields are judged only once the header chunk has been read without
    // fault.
    if (midi_file::readHeaderChunk(in, header) != midi_file::HeaderFault::None ||
        !midi_file::refusalOfFields(header).empty())
        return fail();

    std::vector<Placed> placed;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> tempos;
    std::uint32_t end = 0;
    std::size_t tracks = 0;
    const std::string_view problem = midi_file::forEachTrack(in, header, [&](const midi_file::Chunk& chunk) {
        TrackEvents events(tracks++, placed, tempos);
        const auto outcome = midi_file::readEvents(in, chunk.end, {chunk.begin, 0, 0}, events);
        // The longest track sets the end, which may lie after the last channel message.
        end = std::max(end, events.last);
        return outcome.problem;
    });
    if (!problem.empty())
        return fail();
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        if (a.event.tick != b.event.tick)
            return a.event.tick < b.event.tick;
        // Track order first, then the order within the track, so that a program change written
        // before a note at the same tick is still sent before it.
        return a.track != b.track ? a.track < b.track : a.index < b.index;
    });

    TimedMidiFile& file = result.file;
    file.division = header.division;
    file.tempo = TempoMap(file.division, std::move(tempos));
    file.events.reserve(placed.size());
    for (Placed& p : placed) {
        p.event.seconds = file.tempo.secondsAt(p.event.tick);
        file.events.push_back(p.event);
    }
    file.totalTicks = end;
    file.totalSeconds = file.tempo.secondsAt(end);
    result.ok = true;
    return result;
}

} // namespace stochord

#include "io/ReadFile.h"

namespace stochord {

TimedMidiRead readTimedMidiFile(const std::filesystem::path& path)
{
    ReadBounds bounds;
    bounds.regularFilesOnly = true;
    // 64 MiB, the most that is asked for in one read.
    bounds.maxBytes = 64u * 1024 * 1024;
    const BoundedRead read = readBoundedFile(path, bounds);
    if (read.result != FileReadResult::Ok) {
        TimedMidiRead failed;
        failed.reason = "The MIDI file cannot be read.";
        return failed;
    }
    return readTimedMidi(read.bytes);
}

} // namespace stochord
