#include "midi/TimedMidiEvents.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace stochord {

namespace {

constexpr std::uint32_t kDefaultMicrosPerQuarter = 500000;
constexpr double kDefaultQuartersPerSecond = 1e6 / kDefaultMicrosPerQuarter;

class ByteCursor {
public:
    explicit ByteCursor(std::string_view bytes) : bytes_(bytes) {}

    bool atEnd() const { return at_ >= bytes_.size(); }
    std::size_t left() const { return bytes_.size() - at_; }

    std::optional<std::uint8_t> byte()
    {
        if (atEnd())
            return std::nullopt;
        return static_cast<std::uint8_t>(bytes_[at_++]);
    }

    std::optional<std::uint32_t> bigEndian(int count)
    {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            const auto b = byte();
            if (!b)
                return std::nullopt;
            value = (value << 8) | *b;
        }
        return value;
    }

    // A variable-length quantity of at most four bytes.
    std::optional<std::uint32_t> quantity()
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const auto b = byte();
            if (!b)
                return std::nullopt;
            value = (value << 7) | (*b & 0x7Fu);
            if ((*b & 0x80u) == 0)
                return value;
        }
        return std::nullopt;
    }

    bool skip(std::size_t count)
    {
        if (count > left())
            return false;
        at_ += count;
        return true;
    }

    std::string_view take(std::size_t count)
    {
        const auto part = bytes_.substr(at_, count);
        at_ += part.size();
        return part;
    }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

struct Placed {
    TimedMidiEvent event;
    std::size_t track;
    std::size_t index;
};

int dataBytes(std::uint8_t status)
{
    const std::uint8_t kind = status & 0xF0u;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// Reads one track's events into `events` and its tempo changes into `tempos`;
// returns the tick its end falls on, or nullopt when the track is broken.
std::optional<std::uint32_t> readTrack(std::string_view chunk, std::size_t track, std::vector<Placed>& events,
                                       std::vector<std::pair<std::uint32_t, std::uint32_t>>& tempos)
{
    ByteCursor in(chunk);
    std::uint64_t tick = 0;
    std::uint8_t running = 0;
    std::size_t index = 0;
    while (!in.atEnd()) {
        const auto delta = in.quantity();
        auto first = delta ? in.byte() : std::nullopt;
        if (!first)
            return std::nullopt;
        tick += *delta;
        if (tick > UINT32_MAX)
            return std::nullopt;
        std::uint8_t status = *first;
        if (status == 0xFF) {
            const auto type = in.byte();
            const auto length = type ? in.quantity() : std::nullopt;
            if (!length || *length > in.left())
                return std::nullopt;
            const std::string_view data = in.take(*length);
            if (*type == 0x51 && data.size() == 3) {
                const std::uint32_t micros = (std::uint32_t(std::uint8_t(data[0])) << 16) |
                                             (std::uint32_t(std::uint8_t(data[1])) << 8) |
                                             std::uint8_t(data[2]);
                if (micros > 0)
                    tempos.emplace_back(static_cast<std::uint32_t>(tick), micros);
            }
            if (*type == 0x2F)
                return static_cast<std::uint32_t>(tick);
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            const auto length = in.quantity();
            if (!length || !in.skip(*length))
                return std::nullopt;
            continue;
        }
        TimedMidiEvent event;
        event.tick = static_cast<std::uint32_t>(tick);
        if ((status & 0x80u) != 0) {
            if (status >= 0xF0)
                return std::nullopt; // system common messages belong to no file
            running = status;
            const auto data = in.byte();
            if (!data)
                return std::nullopt;
            event.bytes[1] = *data;
        } else {
            if (running == 0)
                return std::nullopt;
            event.bytes[1] = status;
            status = running;
        }
        event.bytes[0] = status;
        event.size = 2;
        if (dataBytes(status) == 2) {
            const auto data = in.byte();
            if (!data)
                return std::nullopt;
            event.bytes[2] = *data;
            event.size = 3;
        }
        if ((event.bytes[1] | event.bytes[2]) & 0x80u)
            return std::nullopt;
        events.push_back({event, track, index++});
    }
    return static_cast<std::uint32_t>(tick);
}

} // namespace

TempoMap::TempoMap(std::uint16_t division, std::vector<std::pair<std::uint32_t, std::uint32_t>> changes)
{
    std::stable_sort(changes.begin(), changes.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const double perQuarter = division > 0 ? division : 1;
    division_ = perQuarter;
    segments_.push_back({0, 0.0, kDefaultMicrosPerQuarter / 1e6 / perQuarter});
    for (const auto& [tick, micros] : changes) {
        const Segment& last = segments_.back();
        const double at = last.seconds + (tick - last.tick) * last.secondsPerTick;
        const double perTick = micros / 1e6 / perQuarter;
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
    return ticks >= UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(std::floor(ticks));
}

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
    return (s.tick + (seconds - s.seconds) / s.secondsPerTick) / division_;
}

double TempoMap::quartersPerSecondAt(double seconds) const
{
    if (segments_.empty())
        return kDefaultQuartersPerSecond;
    return 1.0 / (segmentAtSeconds(std::max(seconds, 0.0)).secondsPerTick * division_);
}

double TempoMap::secondsAtQuarters(double quarters) const
{
    if (segments_.empty() || quarters <= 0)
        return 0;
    const double tick = quarters * division_;
    auto after = std::upper_bound(segments_.begin(), segments_.end(), tick,
                                  [](double t, const Segment& s) { return t < s.tick; });
    const Segment& s = *std::prev(after);
    return s.seconds + (tick - s.tick) * s.secondsPerTick;
}

TimedMidiRead readTimedMidi(std::string_view bytes)
{
    TimedMidiRead result;
    auto fail = [&result] {
        result.ok = false;
        result.reason = "The MIDI file cannot be read.";
        return result;
    };
    ByteCursor in(bytes);
    if (in.take(4) != "MThd")
        return fail();
    const auto headerLength = in.bigEndian(4);
    const auto format = in.bigEndian(2);
    const auto trackCount = in.bigEndian(2);
    const auto division = in.bigEndian(2);
    if (!division || *headerLength < 6 || *format > 1 || (*division & 0x8000u) != 0 || *division == 0 ||
        !in.skip(*headerLength - 6))
        return fail();

    std::vector<Placed> placed;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> tempos;
    std::uint32_t end = 0;
    for (std::size_t track = 0; track < *trackCount; ++track) {
        const std::string_view type = in.take(4);
        const auto length = in.bigEndian(4);
        if (!length || *length > in.left())
            return fail();
        const std::string_view chunk = in.take(*length);
        if (type != "MTrk") {
            --track; // chunks of other kinds are skipped, as readers must
            continue;
        }
        const auto trackEnd = readTrack(chunk, track, placed, tempos);
        if (!trackEnd)
            return fail();
        end = std::max(end, *trackEnd);
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        if (a.event.tick != b.event.tick)
            return a.event.tick < b.event.tick;
        return a.track != b.track ? a.track < b.track : a.index < b.index;
    });

    TimedMidiFile& file = result.file;
    file.division = static_cast<std::uint16_t>(*division);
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
