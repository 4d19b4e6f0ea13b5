/*
 * Parses a whole MIDI file held in memory into an SmfFile. readSmf() checks the header, then walks
 * the chunks and gives each MTrk chunk to one TrackReader, which adds a track and appends tempo
 * and metre events to the lists of the file. Cursor bounds every read, and a view of the chunk
 * keeps a track from reading into the next. Problems travel up as message views, empty for
 * success, and the first one refuses the whole file.
 */
#include "midi/SmfReader.h"

#include "midi/SmfMessages.h"

#include <algorithm>
#include <array>
#include <limits>

namespace stochord {
namespace {

using namespace smf_messages;

// More than any use of a name needs; the rest of a longer one is dropped.
constexpr std::size_t kMaxTrackName = 256;

constexpr std::uint8_t kMetaEvent = 0xFF;
constexpr std::uint8_t kSysEx = 0xF0;
constexpr std::uint8_t kSysExContinued = 0xF7;
constexpr std::uint8_t kEndOfTrack = 0x2F;
constexpr std::uint8_t kTrackName = 0x03;
constexpr std::uint8_t kSetTempo = 0x51;
constexpr std::uint8_t kTimeSignature = 0x58;

// Reads big-endian numbers and variable-length quantities from a bounded
// range; every read fails rather than run past the end.
class Cursor {
public:
    explicit Cursor(std::string_view bytes) : bytes_(bytes) {}

    // pos_ never passes the size, so the subtraction cannot wrap.
    std::size_t remaining() const { return bytes_.size() - pos_; }
    bool atEnd() const { return pos_ == bytes_.size(); }

    bool byte(std::uint8_t& out)
    {
        if (atEnd())
            return false;
        out = static_cast<std::uint8_t>(bytes_[pos_++]);
        return true;
    }

    bool peek(std::uint8_t& out) const
    {
        if (atEnd())
            return false;
        out = static_cast<std::uint8_t>(bytes_[pos_]);
        return true;
    }

    // A width above 4 would push the first bytes out of the result. A failed read leaves both
    // position and `out` as they were.
    bool bigEndian(unsigned width, std::uint32_t& out)
    {
        if (remaining() < width)
            return false;
        out = 0;
        for (unsigned i = 0; i < width; ++i)
            out = (out << 8) | static_cast<std::uint8_t>(bytes_[pos_++]);
        return true;
    }

    // The next `count` bytes as their own range.
    bool take(std::size_t count, std::string_view& out)
    {
        if (remaining() < count)
            return false;
        out = bytes_.substr(pos_, count);
        pos_ += count;
        return true;
    }

    // Truncated means the range ended inside the number, Malformed that the fourth byte still had
    // its top bit set.
    enum class VarLen { Ok, Truncated, Malformed };

    // At most four bytes, as the format allows.
    VarLen varLen(std::uint32_t& out)
    {
        out = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t b = 0;
            if (!byte(b))
                return VarLen::Truncated;
            // Seven bits a byte, highest first: 0x81 0x48 gives 1, then (1 << 7) | 0x48 = 200.
            // Four bytes reach at most 0x0FFFFFFF.
            out = (out << 7) | (b & 0x7Fu);
            if ((b & 0x80u) == 0)
                return VarLen::Ok;
        }
        return VarLen::Malformed;
    }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// Turns one MTrk chunk into notes, programs, tempos and metres. Sounding notes
// wait in one first-in-first-out chain per channel and key (indices into the
// note list), so a note-off always ends the earliest of its key's notes in
// constant time however many overlap.
class TrackReader {
public:
    // The chain arrays have no initialiser of their own, so they must be filled before the first
    // note.
    TrackReader() { clearChains(); }

    // Empty when the chunk was read; the reason otherwise.
    std::string_view read(std::string_view chunk, SmfFile& file)
    {
        SmfTrack track;
        // next_ runs parallel to track.notes, which starts empty for each track.
        next_.clear();
        Cursor in(chunk);
        // 64 bits wide, so that adding a delta to the highest 32-bit tick cannot wrap before the
        // check below sees it.
        std::uint64_t tick = 0;
        std::uint8_t status = 0; // running status; 0 = none
        while (!in.atEnd()) {
            std::uint32_t delta = 0;
            switch (in.varLen(delta)) {
            case Cursor::VarLen::Ok:
                break;
            case Cursor::VarLen::Truncated:
                return kTruncated;
            case Cursor::VarLen::Malformed:
                return kBadNumber;
            }
            tick += delta;
            if (tick > std::numeric_limits<std::uint32_t>::max())
                return kTooLong;
            const auto now = static_cast<std::uint32_t>(tick);

            std::uint8_t first = 0;
            if (!in.peek(first))
                return kTruncated;
            // Only peeked at so far: under running status this byte is already the first data
            // byte, and readChannelEvent() must still find it.
            if (first & 0x80u) {
                in.byte(first);
                if (first == kMetaEvent) {
                    // A meta event cancels running status, so a data byte right after it is
                    // refused with kNoStatus.
                    status = 0;
                    bool endOfTrack = false;
                    if (auto problem = readMeta(in, now, file, track, endOfTrack); !problem.empty())
                        return problem;
                    // Leaves the loop; whatever follows in the chunk is not read. A chunk without
                    // this event ends at its last event instead.
                    if (endOfTrack)
                        break;
                    continue;
                }
                if (first == kSysEx || first == kSysExContinued) {
                    status = 0;
                    std::uint32_t length = 0;
                    if (auto problem = varLenField(in, length); !problem.empty())
                        return problem;
                    std::string_view skipped;
                    if (!in.take(length, skipped))
                        return kTruncated;
                    continue;
                }
                // 0xFF, 0xF0 and 0xF7 are dealt with above, which leaves 0xF1 to 0xF6 and 0xF8 to
                // 0xFE.
                if (first >= 0xF0)
                    return kBadStatus;
                status = first;
            } else if (status == 0) {
                return kNoStatus;
            }
            if (auto problem = readChannelEvent(in, status, now, track); !problem.empty())
                return problem;
        }
        // Must come before the sort: the chains hold indices into the notes in file order, and
        // sorting would make them point at other notes.
        endSoundingNotes(static_cast<std::uint32_t>(tick), track);
        // Stable, so notes of equal start and key stay in file order.
        std::stable_sort(track.notes.begin(), track.notes.end(), [](const SmfNote& a, const SmfNote& b) {
            return a.startTick != b.startTick ? a.startTick < b.startTick : a.key < b.key;
        });
        file.tracks.push_back(std::move(track));
        return {};
    }

private:
    static constexpr std::size_t kChains = 16 * 128;
    static constexpr std::int32_t kNone = -1;

    static std::string_view varLenField(Cursor& in, std::uint32_t& value)
    {
        switch (in.varLen(value)) {
        case Cursor::VarLen::Ok:
            return {};
        case Cursor::VarLen::Truncated:
            return kTruncated;
        case Cursor::VarLen::Malformed:
            return kBadNumber;
        }
        return kBadNumber;
    }

    // Takes the event's whole payload before looking at its type, so unknown types, and tempo or
    // metre events too short to use, are passed over without losing the place in the track.
    static std::string_view readMeta(Cursor& in, std::uint32_t tick, SmfFile& file, SmfTrack& track,
                                     bool& endOfTrack)
    {
        std::uint8_t type = 0;
        if (!in.byte(type))
            return kTruncated;
        std::uint32_t length = 0;
        if (auto problem = varLenField(in, length); !problem.empty())
            return problem;
        std::string_view data;
        if (!in.take(length, data))
            return kTruncated;
        const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(data[i]); };
        if (type == kEndOfTrack) {
            endOfTrack = true;
        } else if (type == kTrackName && track.name.empty()) {
            track.name = std::string(data.substr(0, kMaxTrackName));
        } else if (type == kSetTempo && data.size() >= 3) {
            // The bytes 07 A1 20 give 0x07A120 = 500000 microseconds per quarter note.
            const std::uint32_t micros = (std::uint32_t{at(0)} << 16) | (std::uint32_t{at(1)} << 8) | at(2);
            file.tempos.push_back({tick, micros});
        } else if (type == kTimeSignature && data.size() >= 2) {
            file.metres.push_back({tick, at(0), at(1)});
        }
        return {};
    }

    std::string_view readChannelEvent(Cursor& in, std::uint8_t status, std::uint32_t tick, SmfTrack& track)
    {
        const std::uint8_t kind = status & 0xF0u;
        const auto channel = static_cast<std::uint8_t>(status & 0x0Fu);
        const bool oneDataByte = kind == 0xC0 || kind == 0xD0;
        std::uint8_t data1 = 0;
        std::uint8_t data2 = 0;
        // The second byte is read only for kinds that have one; otherwise data2 stays 0 and passes
        // the check below.
        if (!in.byte(data1) || (!oneDataByte && !in.byte(data2)))
            return kTruncated;
        if ((data1 | data2) & 0x80u)
            return kBadData;
        // A note-on of velocity 0 falls through to endNote(). Kinds without a branch, 0xA0, 0xB0,
        // 0xD0 and 0xE0, are dropped, but their data bytes had to be read for the next delta to be
        // found.
        if (kind == 0x90 && data2 > 0)
            startNote(tick, channel, data1, data2, track);
        else if (kind == 0x80 || kind == 0x90)
            endNote(tick, channel, data1, track);
        else if (kind == 0xC0)
            track.programs.push_back({tick, channel, data1});
        return {};
    }

    void startNote(std::uint32_t tick, std::uint8_t channel, std::uint8_t key, std::uint8_t velocity,
                   SmfTrack& track)
    {
        // The index fits 32 signed bits: a note takes at least three bytes, and readSmf() refuses
        // input above 64 MB.
        const auto index = static_cast<std::int32_t>(track.notes.size());
        track.notes.push_back({tick, 0, channel, key, velocity});
        next_.push_back(kNone);
        // Channel 9, key 36 gives chain 9 * 128 + 36 = 1188; the highest, 15 * 128 + 127, is
        // kChains - 1.
        const std::size_t chain = channel * 128u + key;
        if (tail_[chain] == kNone)
            head_[chain] = index;
        else
            next_[tail_[chain]] = index;
        tail_[chain] = index;
        ++sounding_;
    }

    // A note-off with nothing sounding on its key is ignored.
    void endNote(std::uint32_t tick, std::uint8_t channel, std::uint8_t key, SmfTrack& track)
    {
        const std::size_t chain = channel * 128u + key;
        const std::int32_t index = head_[chain];
        if (index == kNone)
            return;
        SmfNote& note = track.notes[index];
        // Ticks never go back within a track, so this cannot wrap; a note ended on its starting
        // tick gets length 0.
        note.lengthTicks = tick - note.startTick;
        head_[chain] = next_[index];
        // With the tail left behind, the next startNote() would link its note to an ended one and
        // leave the head empty, and no note-off would find it.
        if (head_[chain] == kNone)
            tail_[chain] = kNone;
        --sounding_;
    }

    void endSoundingNotes(std::uint32_t tick, SmfTrack& track)
    {
        // Spares the walk over all 2048 chains; with nothing sounding they are empty already.
        if (sounding_ == 0)
            return;
        for (std::size_t chain = 0; chain < kChains; ++chain) {
            for (std::int32_t i = head_[chain]; i != kNone; i = next_[i])
                track.notes[i].lengthTicks = tick - track.notes[i].startTick;
        }
        // The same reader takes the next track, where indices start at 0 again; old ones would end
        // the wrong notes.
        clearChains();
    }

    void clearChains()
    {
        head_.fill(kNone);
        tail_.fill(kNone);
        sounding_ = 0;
    }

    std::array<std::int32_t, kChains> head_;
    std::array<std::int32_t, kChains> tail_;
    std::vector<std::int32_t> next_;
    std::size_t sounding_ = 0;
};

SmfReadResult refuse(std::string_view reason)
{
    SmfReadResult result;
    result.reason = std::string(reason);
    return result;
}

} // namespace

SmfReadResult readSmf(std::string_view bytes)
{
    if (bytes.size() > kMaxSmfBytes)
        return refuse(kTooLarge);
    Cursor in(bytes);
    std::string_view id;
    // Input shorter than four bytes is refused here too, as not MIDI rather than truncated.
    if (!in.take(4, id) || id != "MThd")
        return refuse(kNotMidi);
    std::uint32_t headerLength = 0;
    if (!in.bigEndian(4, headerLength))
        return refuse(kTruncated);
    // A header of the usual length 6 that does not fit means the file was cut short; with another
    // length, the length itself is reported.
    if (headerLength > in.remaining())
        return refuse(headerLength == 6 ? kTruncated : kChunkPastEnd);
    if (headerLength < 6)
        return refuse(kNotMidi);
    std::string_view header;
    // The length was checked to lie between 6 and what remains, so neither this nor the three
    // reads below can fail. A longer header's extra bytes are passed over with it.
    in.take(headerLength, header);
    Cursor fields(header);
    std::uint32_t format = 0;
    std::uint32_t trackCount = 0;
    std::uint32_t division = 0;
    fields.bigEndian(2, format);
    fields.bigEndian(2, trackCount);
    fields.bigEndian(2, division);
    if (format == 2)
        return refuse(kFormat2);
    if (format > 2)
        return refuse(kUnknownFormat);
    // With the top bit and zero refused, the division lies in 1 to 32767.
    if (division & 0x8000u)
        return refuse(kSmpte);
    if (division == 0)
        return refuse(kZeroDivision);

    SmfReadResult result;
    result.file.format = static_cast<std::uint16_t>(format);
    result.file.division = static_cast<std::uint16_t>(division);
    // Shared by all tracks, whose chains are cleared at each track's end. After a problem they may
    // still hold notes, but the reader is not used again.
    TrackReader reader;
    // Chunks of other types are skipped, as the format asks; bytes after the
    // last track the header announces are ignored.
    std::uint32_t tracksRead = 0;
    while (tracksRead < trackCount) {
        if (in.atEnd() || in.remaining() < 8)
            return refuse(kTruncated);
        std::string_view type;
        std::uint32_t length = 0;
        in.take(4, type);
        in.bigEndian(4, length);
        std::string_view chunk;
        if (!in.take(length, chunk))
            return refuse(kChunkPastEnd);
        if (type != "MTrk")
            continue;
        // Counts MTrk chunks only, so a skipped chunk does not use up one of the announced tracks.
        ++tracksRead;
        if (auto problem = reader.read(chunk, result.file); !problem.empty())
            return refuse(problem);
    }
    const auto byTick = [](const auto& a, const auto& b) { return a.tick < b.tick; };
    // Events were appended track after track, so ticks can step back where a new track begins; the
    // stable sort keeps file order among equal ticks.
    std::stable_sort(result.file.tempos.begin(), result.file.tempos.end(), byTick);
    std::stable_sort(result.file.metres.begin(), result.file.metres.end(), byTick);
    result.ok = true;
    return result;
}

} // namespace stochord
