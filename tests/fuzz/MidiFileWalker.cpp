/*
 * One pass over the bytes, made entirely in the constructor, sets the results the accessors
 * return. The walk goes down from the file to its track chunks, their events and the data bytes,
 * and every level moves the one cursor at_ forward. A reader that meets a fault records it through
 * fail() and returns false, and each caller returns at once on false, so problem_ keeps the first
 * fault found.
 */
#include "MidiFileWalker.h"

namespace stochord::fuzz {

MidiFileWalker::MidiFileWalker(std::string_view bytes) : bytes_(bytes)
{
    walk();
}

// Returns false so that a caller can report and give up in one statement. The offset is where the
// cursor stands, which for a rejected data byte is one past that byte.
bool MidiFileWalker::fail(std::string problem)
{
    problem_ = std::move(problem) + " (at byte " + std::to_string(at_) + ")";
    return false;
}

bool MidiFileWalker::readByte(std::size_t end, std::uint8_t& byte)
{
    // end is the chunk's end, which walk() has already checked against the file's size, so this
    // test also keeps the index inside bytes_.
    if (at_ >= end)
        return fail("an event runs past the end of its chunk");
    byte = static_cast<std::uint8_t>(bytes_[at_++]);
    return true;
}

bool MidiFileWalker::readDataByte(std::size_t end, std::uint8_t& byte)
{
    if (!readByte(end, byte))
        return false;
    if (byte >= 0x80)
        return fail("a data byte of 128 or more");
    return true;
}

bool MidiFileWalker::readVarLen(std::size_t end, std::uint32_t& value)
{
    value = 0;
    for (int i = 0; i < 4; ++i) {
        std::uint8_t byte = 0;
        if (!readByte(end, byte))
            return false;
        // Seven bits per byte, highest first: 0x81 0x48 gives (1 << 7) | 0x48 = 200.
        value = (value << 7) | (byte & 0x7Fu);
        if ((byte & 0x80) == 0)
            return true;
    }
    return fail("a variable-length quantity of more than four bytes");
}

bool MidiFileWalker::readBigEndian(unsigned width, std::uint32_t& value)
{
    // at_ never passes the size, so the subtraction cannot wrap.
    if (bytes_.size() - at_ < width)
        return fail("the file ends inside a chunk header");
    value = 0;
    for (unsigned i = 0; i < width; ++i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes_[at_++]);
    return true;
}

bool MidiFileWalker::walk()
{
    if (bytes_.substr(0, 4) != "MThd")
        return fail("no header chunk");
    at_ = 4;
    std::uint32_t length = 0;
    std::uint32_t format = 0;
    std::uint32_t tracks = 0;
    std::uint32_t division = 0;
    if (!readBigEndian(4, length) || !readBigEndian(2, format) || !readBigEndian(2, tracks) ||
        !readBigEndian(2, division))
        return false;
    if (length != 6)
        return fail("a header chunk of length " + std::to_string(length));
    if (format > 2)
        return fail("format " + std::to_string(format));
    format_ = format;
    trackCount_ = tracks;
    division_ = division;

    for (std::uint32_t track = 0; track < tracks; ++track) {
        // Eight bytes are the tag and the length field.
        if (bytes_.size() - at_ < 8 || bytes_.substr(at_, 4) != "MTrk")
            return fail("track chunk " + std::to_string(track) + " is missing");
        at_ += 4;
        std::uint32_t chunkLength = 0;
        if (!readBigEndian(4, chunkLength))
            return false;
        // Compared with what is left rather than added to at_ first, so a huge length cannot
        // overflow the sum.
        if (chunkLength > bytes_.size() - at_)
            return fail("track chunk " + std::to_string(track) + " is longer than the rest of the file");
        if (!walkTrack(at_ + chunkLength))
            return false;
    }
    if (at_ != bytes_.size())
        return fail("bytes after the last track chunk");
    return true;
}

bool MidiFileWalker::walkTrack(std::size_t end)
{
    // 0 can stand for "none" because a real status byte is at least 0x80.
    std::uint8_t running = 0; // the status a data byte continues; 0 after meta and system events
    while (at_ < end) {
        std::uint32_t delta = 0;
        if (!readVarLen(end, delta))
            return false;
        std::uint8_t first = 0;
        if (!readByte(end, first))
            return false;

        if (first < 0x80) {
            if (running == 0)
                return fail("a data byte where a status byte is wanted");
            // Stepping back lets walkChannelMessage read this byte as it does after an explicit
            // status.
            --at_; // the byte is the message's first data byte
            if (!walkChannelMessage(running, end))
                return false;
            continue;
        }
        if (first < 0xF0) {
            running = first;
            if (!walkChannelMessage(first, end))
                return false;
            continue;
        }
        running = 0;
        if (first == 0xF0 || first == 0xF7) {
            std::uint32_t length = 0;
            if (!readVarLen(end, length))
                return false;
            if (length > end - at_)
                return fail("a system exclusive event runs past the end of its chunk");
            at_ += length;
            continue;
        }
        // What is left here is 0xF1 to 0xFE without 0xF7.
        if (first != 0xFF)
            return fail("status byte " + std::to_string(first) + " in a file");
        std::uint8_t type = 0;
        std::uint32_t length = 0;
        if (!readDataByte(end, type) || !readVarLen(end, length))
            return false;
        if (length > end - at_)
            return fail("a meta event runs past the end of its chunk");
        at_ += length;
        if (type == 0x2F) {
            if (length != 0)
                return fail("an end-of-track event with data");
            // The end-of-track event has to finish exactly at end. This is the only successful way
            // out of the loop, so an empty chunk fails below as well.
            if (at_ != end)
                return fail("events after the end of the track");
            return true;
        }
    }
    return fail("a track chunk without an end-of-track event");
}

bool MidiFileWalker::walkChannelMessage(std::uint8_t status, std::size_t end)
{
    const unsigned kind = status & 0xF0u;
    // Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other channel
    // messages two.
    const unsigned dataBytes = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
    for (unsigned i = 0; i < dataBytes; ++i) {
        std::uint8_t data = 0;
        if (!readDataByte(end, data))
            return false;
    }
    // Counted only once both data bytes have been read, under running status too.
    if (kind == 0x90)
        ++noteOns_;
    return true;
}

} // namespace stochord::fuzz
