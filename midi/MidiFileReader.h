#pragma once

#include "midi/SmfInput.h"
#include "midi/SmfMessages.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

// The one reader of a Standard MIDI File's structure, over bytes in memory or
// a file read in pieces (SmfInput): the header, the chunks, each track's
// events with running status. Whatever reads MIDI files (the whole-file
// reader, the learner, the ports' event list, the chunk splitter) builds on
// it, so that all of them accept the same files and, where they say why not,
// say it in the same words (smf_messages).
namespace stochord::midi_file {

// `width` bytes (at most four), the first the most significant.
inline std::uint32_t bigEndian(const char* bytes, unsigned width)
{
    std::uint32_t value = 0;
    for (unsigned i = 0; i < width; ++i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes[i]);
    return value;
}

inline constexpr std::uint64_t kChunkHead = 8; // its type and its length

struct Header {
    std::uint32_t length = 0; // of its data, 6 or more when read
    std::uint16_t format = 0;
    std::uint16_t trackCount = 0;
    std::uint16_t division = 0;

    // Where the chunk after the header begins.
    std::uint64_t end() const { return kChunkHead + length; }
};

// What is wrong with the header chunk as a chunk; its fields are judged apart.
enum class HeaderFault {
    None,
    NoMThd,     // the bytes do not begin with "MThd"
    NoLength,   // they end inside its length
    PastEnd,    // its length runs past the end of the bytes
    TooShort,   // its length is under 6
    Unreadable, // its fields could not be read (the system failed)
};

// Reads the header chunk from the start; on None the input stands after it.
HeaderFault readHeaderChunk(SmfInput& in, Header& header);

// The reason for a fault (empty for None).
std::string_view reasonFor(HeaderFault fault, const Header& header);

// Why the header's fields are not taken: format 2 or unknown, SMPTE time,
// no division; empty when they are.
std::string_view refusalOfFields(const Header& header);

// The header as the learner and the whole-file reader take it: no more than
// kMaxSmfBytes, a whole header chunk, fields they can read. Empty when it is.
std::string_view readHeader(SmfInput& in, Header& header);

struct Chunk {
    std::array<char, 4> type{};
    std::uint64_t begin = 0; // of its data
    std::uint64_t end = 0;

    bool isTrack() const { return std::string_view(type.data(), type.size()) == "MTrk"; }
};

enum class ChunkFault {
    None,
    Truncated,  // fewer bytes are left than a chunk's type and length
    PastEnd,    // its length runs past the end of the bytes
    Unreadable, // the system failed to read the file
};

// The chunk whose head is at `at`.
ChunkFault readChunk(SmfInput& in, std::uint64_t at, Chunk& chunk);

std::string_view reasonFor(ChunkFault fault);

// Calls `onTrack(const Chunk&)`, which gives a reason or nothing, for each
// track chunk the header counts, in file order, passing over chunks of other
// types as the format asks; bytes after the last counted track are not
// looked at. The first reason, from a chunk or from `onTrack`, ends the walk.
template <typename OnTrack>
std::string_view forEachTrack(SmfInput& in, const Header& header, OnTrack&& onTrack)
{
    std::uint64_t at = header.end();
    for (std::uint32_t tracks = 0; tracks < header.trackCount;) {
        Chunk chunk;
        if (const ChunkFault fault = readChunk(in, at, chunk); fault != ChunkFault::None)
            return reasonFor(fault);
        at = chunk.end;
        if (!chunk.isTrack())
            continue;
        ++tracks;
        if (const std::string_view problem = onTrack(chunk); !problem.empty())
            return problem;
    }
    return {};
}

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

// What a reading of events may be told; a visitor takes what it needs and
// lets the rest pass by.
struct EventVisitor {
    // Every channel message: status, then one data byte (program change,
    // channel pressure; `data2` 0) or two.
    void channel(std::uint32_t, std::uint8_t, std::uint8_t, std::uint8_t) {}
    // `before` is where its event begins, to read again from there.
    void noteOn(const Place&, std::uint32_t, std::uint8_t, std::uint8_t, std::uint8_t) {}
    // Also a note-on of velocity 0.
    void noteOff(std::uint32_t, std::uint8_t, std::uint8_t) {}
    void program(std::uint32_t, std::uint8_t, std::uint8_t) {}
    // The first kMaxMetaKept bytes of a meta event's data; never the end of track.
    void meta(std::uint32_t, std::uint8_t, std::string_view) {}
    // True: nothing later can matter, stop.
    bool finished() const { return false; }
    // The track's last tick, when it was read to its end.
    void end(std::uint32_t) {}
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

// Reads a track's events from `from` to the end of its chunk at `chunkEnd`
// and tells the visitor (see EventVisitor) of each. Refused: a variable-length
// number of more than four bytes, a track past 2^32 ticks, a data byte where
// no running status holds (meta and system exclusive events end it), a
// system message no file may hold, a data byte of 128 or more, and anything
// cut off by the end of its chunk. The end-of-track event ends the reading;
// bytes after it in the chunk are not looked at.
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
        visitor.channel(now, status, data1, data2);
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

} // namespace stochord::midi_file
