#pragma once

#include "midi/SmfInput.h"
#include "midi/SmfMessages.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

namespace stochord::track_events {

// Where reading a track stands between two events: enough to go on from
// there later without reading the track again from its start.
struct Place {
    std::uint64_t offset = 0; // in the file
    std::uint64_t tick = 0;
    std::uint8_t status = 0; // running status; 0 = none
};

inline constexpr std::size_t kMaxMetaKept = 256; // the most of a meta event's data a visitor sees
inline constexpr std::uint8_t kEndOfTrack = 0x2F;
inline constexpr std::uint8_t kTrackName = 0x03;
inline constexpr std::uint8_t kSetTempo = 0x51;
inline constexpr std::uint8_t kTimeSignature = 0x58;

enum class Ending { End, Stopped };

struct Outcome {
    std::string_view problem; // empty when the events were read
    Ending ending = Ending::End;
};

namespace detail {

inline std::string_view varLen(SmfInput& in, std::uint32_t& out)
{
    out = 0;
    for (int i = 0; i < 4; ++i) {
        std::uint8_t b = 0;
        if (!in.byte(b))
            return smf_messages::kTruncated;
        out = (out << 7) | (b & 0x7Fu);
        if ((b & 0x80u) == 0)
            return {};
    }
    return smf_messages::kBadNumber;
}

} // namespace detail

// Reads a track's events from `from` to the end of its chunk at `chunkEnd`,
// refusing what the MIDI reader refuses with the same reasons, and tells the
// visitor of each one that matters:
//   void noteOn(const Place& before, tick, channel, key, velocity)
//       (`before` is where its event begins, to read again from there);
//   void noteOff(tick, channel, key)   (also a note-on of velocity 0);
//   void program(tick, channel, program);
//   void meta(tick, type, data)        (the first kMaxMetaKept bytes of it);
//   bool finished()                    true: nothing later can matter, stop;
//   void end(tick)                     the track's last tick, when read to its end.
template <typename Visitor>
Outcome readEvents(SmfInput& in, std::uint64_t chunkEnd, Place from, Visitor& visitor)
{
    using namespace smf_messages;
    in.seek(from.offset, chunkEnd);
    std::uint64_t tick = from.tick;
    std::uint8_t status = from.status;
    std::array<char, kMaxMetaKept> meta{};
    while (in.remaining() > 0) {
        if (visitor.finished())
            return {{}, Ending::Stopped};
        const Place before{in.position(), tick, status};
        std::uint32_t delta = 0;
        if (const std::string_view problem = detail::varLen(in, delta); !problem.empty())
            return {problem};
        tick += delta;
        if (tick > std::numeric_limits<std::uint32_t>::max())
            return {kTooLong};
        const auto now = static_cast<std::uint32_t>(tick);

        std::uint8_t first = 0;
        if (!in.peek(first))
            return {kTruncated};
        if (first & 0x80u) {
            in.byte(first);
            if (first == 0xFF) {
                status = 0;
                std::uint8_t type = 0;
                if (!in.byte(type))
                    return {kTruncated};
                std::uint32_t length = 0;
                if (const std::string_view problem = detail::varLen(in, length); !problem.empty())
                    return {problem};
                if (in.remaining() < length)
                    return {kTruncated};
                const std::size_t kept = std::min<std::size_t>(length, meta.size());
                if (!in.read(meta.data(), kept) || !in.skip(length - kept))
                    return {kTruncated};
                if (type == kEndOfTrack)
                    break;
                visitor.meta(now, type, std::string_view(meta.data(), kept));
                continue;
            }
            if (first == 0xF0 || first == 0xF7) {
                status = 0;
                std::uint32_t length = 0;
                if (const std::string_view problem = detail::varLen(in, length); !problem.empty())
                    return {problem};
                if (!in.skip(length))
                    return {kTruncated};
                continue;
            }
            if (first >= 0xF0)
                return {kBadStatus};
            status = first;
        } else if (status == 0) {
            return {kNoStatus};
        }

        const std::uint8_t kind = status & 0xF0u;
        const auto channel = static_cast<std::uint8_t>(status & 0x0Fu);
        const bool oneDataByte = kind == 0xC0 || kind == 0xD0;
        std::uint8_t data1 = 0;
        std::uint8_t data2 = 0;
        if (!in.byte(data1) || (!oneDataByte && !in.byte(data2)))
            return {kTruncated};
        if ((data1 | data2) & 0x80u)
            return {kBadData};
        if (kind == 0x90 && data2 > 0) {
            visitor.noteOn(before, now, channel, data1, data2);
        } else if (kind == 0x80 || kind == 0x90) {
            visitor.noteOff(now, channel, data1);
        } else if (kind == 0xC0) {
            visitor.program(now, channel, data1);
        }
    }
    visitor.end(static_cast<std::uint32_t>(tick));
    return {};
}

} // namespace stochord::track_events
