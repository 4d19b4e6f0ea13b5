/*
 * Parses a MIDI file held in memory into tracks of events and reports the first rule it breaks as
 * text. readMidi checks the header, then takes each chunk's stated length and hands that range to
 * readTrack. Both move one shared Reader, so a chunk must be used up exactly before the next tag
 * can match. An empty string means success; after an error the summary keeps what was parsed up to
 * that point.
 */
#include "tests/generator/MidiChecker.h"

namespace stochord::test {

namespace {

// A forward-only cursor that does not own its bytes, so the viewed buffer must outlive it. The
// position never passes the end, which keeps the substr in tag() from throwing.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    bool atEnd() const { return pos_ >= bytes_.size(); }
    std::size_t pos() const { return pos_; }

    bool byte(std::uint8_t& out)
    {
        if (atEnd())
            return false;
        out = static_cast<std::uint8_t>(bytes_[pos_++]);
        return true;
    }

    bool number(unsigned width, std::uint32_t& out)
    {
        out = 0;
        for (unsigned i = 0; i < width; ++i) {
            std::uint8_t b = 0;
            if (!byte(b))
                return false;
            out = (out << 8) | b;
        }
        return true;
    }

    // Takes seven bits from each byte, high group first, until one has its top bit clear: 83 60
    // gives (3 << 7) | 0x60 = 480. A fourth byte with the bit still set is an error.
    bool varLen(std::uint32_t& out)
    {
        out = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t b = 0;
            if (!byte(b))
                return false;
            out = (out << 7) | (b & 0x7Fu);
            if ((b & 0x80) == 0)
                return true;
        }
        return false;
    }

    // Moves on only after a full match; near the end substr comes back shorter and so compares
    // unequal.
    bool tag(std::string_view expected)
    {
        if (bytes_.substr(pos_, expected.size()) != expected)
            return false;
        pos_ += expected.size();
        return true;
    }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

std::string readTrack(Reader& in, std::size_t end, std::vector<MidiEvent>& events)
{
    std::uint32_t tick = 0;
    std::uint8_t running = 0;
    bool ended = false;
    while (in.pos() < end) {
        if (ended)
            return "events after the end of track";
        std::uint32_t delta = 0;
        if (!in.varLen(delta))
            return "bad delta";
        tick += delta;
        MidiEvent event;
        event.tick = tick;
        std::uint8_t first = 0;
        if (!in.byte(first))
            return "missing event";
        if (first == 0xFF) {
            running = 0; // a meta event cancels running status
            std::uint32_t length = 0;
            // The length is checked against the chunk before the loop, so the byte reads below
            // cannot fail.
            if (!in.byte(event.metaType) || !in.varLen(length) || in.pos() + length > end)
                return "bad meta event";
            event.status = 0xFF;
            for (std::uint32_t i = 0; i < length; ++i) {
                std::uint8_t b = 0;
                in.byte(b);
                event.data.push_back(b);
            }
            ended = event.metaType == 0x2F;
            if (ended && length != 0)
                return "end of track with data";
        } else {
            if (first >= 0xF0)
                return "system event";
            // A byte below 0x80 is already the first data byte of an event that reuses the last
            // status.
            std::uint8_t data = first;
            if (first >= 0x80) {
                running = first;
                if (!in.byte(data))
                    return "missing data";
            } else if (running == 0) {
                return "running status with no status before it";
            }
            event.status = running;
            const int count = (running & 0xF0) == 0xC0 || (running & 0xF0) == 0xD0 ? 1 : 2;
            event.data.push_back(data);
            if (count == 2) {
                std::uint8_t second = 0;
                if (!in.byte(second))
                    return "missing data";
                event.data.push_back(second);
            }
            for (auto b : event.data)
                if (b >= 0x80)
                    return "data byte of 128 or more";
        }
        events.push_back(event);
    }
    // Delta times and channel events are not held to the chunk as they are read; one that runs
    // into the next chunk leaves the position past the end and is caught here.
    if (in.pos() != end)
        return "chunk length does not match its events";
    if (!ended)
        return "no end of track";
    return {};
}

} // namespace

// A note-on of velocity 0 ends a note, so it is not counted; a track index past the last chunk
// gives 0.
std::size_t MidiFileSummary::notesIn(std::size_t track) const
{
    std::size_t notes = 0;
    if (track < tracks.size())
        for (const auto& e : tracks[track])
            notes += (e.status & 0xF0) == 0x90 && e.data.size() == 2 && e.data[1] > 0;
    return notes;
}

MidiFileSummary readMidi(std::string_view bytes)
{
    MidiFileSummary summary;
    Reader in(bytes);
    std::uint32_t length = 0, format = 0, count = 0, division = 0;
    if (!in.tag("MThd") || !in.number(4, length) || length != 6 || !in.number(2, format) ||
        !in.number(2, count) || !in.number(2, division)) {
        summary.error = "bad header";
        return summary;
    }
    summary.format = format;
    summary.division = division;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t chunkLength = 0;
        if (!in.tag("MTrk") || !in.number(4, chunkLength) || in.pos() + chunkLength > bytes.size()) {
            summary.error = "bad chunk " + std::to_string(i);
            return summary;
        }
        // Added before parsing, so the events read ahead of an error stay in the summary.
        summary.tracks.emplace_back();
        const std::string error = readTrack(in, in.pos() + chunkLength, summary.tracks.back());
        if (!error.empty()) {
            summary.error = "chunk " + std::to_string(i) + ": " + error;
            return summary;
        }
    }
    if (!in.atEnd())
        summary.error = "bytes after the last chunk";
    return summary;
}

} // namespace stochord::test
