/*
 * Parses MIDI bytes as they are pushed in, through a state machine that can pause after any byte.
 * SmfEventStream::feed hands bytes to byte(), which gathers a header, number or message in member
 * fields and calls the listener when an event is complete. The first problem is kept and stops the
 * parsing. SmfEventStreamBuf puts this behind a standard output stream, tracking positions so that
 * rewritten bytes don't reach the parser a second time.
 */
#include "midi/SmfEventStream.h"

#include "midi/MidiFileReader.h"
#include "midi/SmfMessages.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace stochord {

namespace {

using midi_file::kEndOfTrack;
constexpr std::string_view kNotTrackChunk = "The MIDI file holds a chunk that is not a track chunk";

std::uint16_t twoBytes(const std::uint8_t* at)
{
    return static_cast<std::uint16_t>(midi_file::bigEndian(reinterpret_cast<const char*>(at), 2));
}

} // namespace

// Starting at a track chunk bypasses the file header, so format() and division() then stay 0.
SmfEventStream::SmfEventStream(SmfEventListener& listener, Start start)
    : listener_(listener), state_(start == Start::FileHeader ? State::FileHeader : State::ChunkHeader)
{
}

void SmfEventStream::fail(std::string_view problem)
{
    if (problem_.empty())
        problem_ = problem;
}

bool SmfEventStream::feed(const char* bytes, std::size_t size)
{
    const auto* at = reinterpret_cast<const std::uint8_t*>(bytes);
    const auto* const end = at + size;
    // A finished listener gets nothing more and the state stays where it was, possibly in the
    // middle of a chunk.
    if (listener_.done())
        return problem_.empty();
    while (at != end && problem_.empty()) {
        // The shortcut waits until a meta event's kept bytes are full, since byte() is what stores
        // them. The last byte is also left to byte(), which reports the event and moves on: with 5
        // bytes to skip and 20 at hand, the run is 4.
        if (state_ == State::Skip && (lengthOf_ != 0xFF || metaGot_ == meta_.size()) && skipLeft_ > 1) {
            // A long SysEx or text: passed over at once, up to its last byte.
            const auto run = static_cast<std::uint32_t>(
                std::min<std::size_t>(skipLeft_ - 1, static_cast<std::size_t>(end - at)));
            skipLeft_ -= run;
            at += run;
            continue;
        }
        byte(*at++);
    }
    return problem_.empty();
}

// The running status is left alone here, as it carries over from one channel message to the next.
void SmfEventStream::beginEvent()
{
    state_ = State::Delta;
    number_ = 0;
    numberBytes_ = 0;
}

void SmfEventStream::channelMessage()
{
    const std::uint8_t kind = status_ & 0xF0u;
    const auto channel = static_cast<std::uint8_t>(status_ & 0x0Fu);
    const auto tick = static_cast<std::uint32_t>(tick_);
    // A note-on of velocity 0 fails this test and goes to noteOff below.
    if (kind == 0x90 && data_[1] > 0)
        listener_.noteOn(tick, channel, data_[0], data_[1]);
    else if (kind == 0x80 || kind == 0x90)
        listener_.noteOff(tick, channel, data_[0]);
    else if (kind == 0xC0)
        listener_.program(tick, channel, data_[0]);
    else
        listener_.otherMessage(tick, status_, data_[0], data_[1]);
    beginEvent();
}

void SmfEventStream::byte(std::uint8_t b)
{
    using namespace smf_messages;
    switch (state_) {
    case State::FileHeader:
        header_[got_++] = b;
        if (got_ < header_.size())
            return;
        got_ = 0;
        // The comparison covers the length as well, so only a header of exactly 6 data bytes is
        // taken.
        if (std::memcmp(header_.data(), "MThd\0\0\0\6", 8) != 0)
            return fail(kNotMidi);
        // The track count, in bytes 10 and 11, is not used; chunks are taken as they come.
        format_ = twoBytes(&header_[8]);
        division_ = twoBytes(&header_[12]);
        if (division_ == 0)
            return fail(kZeroDivision);
        if (division_ & 0x8000u)
            return fail(kSmpte);
        state_ = State::ChunkHeader;
        return;
    case State::ChunkHeader:
        // The length is not used: a writer may fill it in only later.
        header_[got_++] = b;
        if (got_ < 8)
            return;
        got_ = 0;
        if (std::memcmp(header_.data(), "MTrk", 4) != 0)
            return fail(kNotTrackChunk);
        // Time and running status start afresh in each track, so nothing leaks over from the track
        // before.
        tick_ = 0;
        running_ = 0;
        listener_.trackBegin(chunk_);
        beginEvent();
        return;
    case State::Delta:
    case State::Length:
        // Seven bits per byte, the highest first: 0x81 0x48 gives 1 * 128 + 72 = 200. A fourth
        // byte that still asks for more is refused, so the value stays within 28 bits.
        number_ = number_ << 7 | (b & 0x7Fu);
        if (b & 0x80u) {
            if (++numberBytes_ == 4)
                fail(kBadNumber);
            return;
        }
        if (state_ == State::Delta) {
            // The sum is 64 bits wide, so passing the 32-bit limit shows up instead of wrapping
            // round.
            tick_ += number_;
            if (tick_ > std::numeric_limits<std::uint32_t>::max())
                return fail(kTooLong);
            state_ = State::Status;
            return;
        }
        skipLeft_ = number_;
        metaGot_ = 0;
        state_ = State::Skip;
        if (skipLeft_ == 0)
            byte(0); // nothing to skip: ends the event at once
        return;
    case State::Status:
        if (b & 0x80u) {
            if (b == 0xFF || b == 0xF0 || b == 0xF7) {
                running_ = 0;
                // Both system exclusive forms are stored as 0xF0, which leaves Skip just two kinds
                // to tell apart.
                lengthOf_ = b == 0xFF ? 0xFF : 0xF0;
                state_ = b == 0xFF ? State::MetaType : State::Length;
                number_ = 0;
                numberBytes_ = 0;
                return;
            }
            if (b >= 0xF0)
                return fail(kBadStatus);
            status_ = running_ = b;
            dataGot_ = 0;
            // Cleared so that a message with one data byte reports 0 as its second, not a value
            // left from an earlier message.
            data_ = {};
            state_ = State::Data;
            return;
        }
        if (running_ == 0)
            return fail(kNoStatus);
        status_ = running_;
        data_ = {};
        dataGot_ = 0;
        state_ = State::Data;
        // Under running status this byte is already the first data byte, so it must be handled now
        // and not wait for the next call.
        [[fallthrough]];
    case State::Data: {
        if (b & 0x80u)
            return fail(kBadData);
        data_[dataGot_++] = b;
        const std::uint8_t kind = status_ & 0xF0u;
        // Program change and channel pressure carry one data byte, the other channel messages two.
        const std::size_t needed = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
        if (dataGot_ == needed)
            channelMessage();
        return;
    }
    case State::MetaType:
        metaType_ = b;
        state_ = State::Length;
        return;
    case State::Skip: {
        // An event of length 0 comes here with a placeholder byte, which must be neither stored
        // nor counted: the decrement would wrap round.
        if (skipLeft_ > 0) {
            if (lengthOf_ == 0xFF && metaGot_ < meta_.size())
                meta_[metaGot_++] = static_cast<char>(b);
            if (--skipLeft_ > 0)
                return;
        }
        const auto tick = static_cast<std::uint32_t>(tick_);
        if (lengthOf_ == 0xF0) {
            listener_.sysEx(tick);
        } else if (metaType_ == kEndOfTrack) {
            // The end-of-track event closes the chunk whatever its stated length, and the next
            // byte is taken as the start of another chunk head.
            listener_.trackEnd(tick);
            ++chunksEnded_;
            ++chunk_;
            got_ = 0;
            state_ = State::ChunkHeader;
            return;
        } else {
            listener_.meta(tick, metaType_, std::string_view(meta_.data(), metaGot_));
        }
        beginEvent();
        return;
    }
    }
}

// Feeds only the part of a write that lies beyond end_. With end_ at 100, 5 bytes written at 98
// lose their first 2; the other 3 are fed and both positions become 103 - 2 + 2 = 103. The full
// count is returned even when the parser has refused the bytes, so the writer has to ask the
// SmfEventStream about problems.
std::streamsize SmfEventStreamBuf::xsputn(const char* data, std::streamsize count)
{
    auto size = static_cast<std::uint64_t>(count);
    // Over bytes already read (a chunk's length filled in): dropped.
    const std::uint64_t over = position_ < end_ ? std::min(size, end_ - position_) : 0;
    position_ += over;
    data += over;
    size -= over;
    if (size > 0) {
        stream_.feed(data, static_cast<std::size_t>(size));
        position_ += size;
        end_ = position_;
    }
    return count;
}

// No put area is set up, so single characters arrive here and take the same path as blocks. An eof
// argument writes nothing and still reports success.
SmfEventStreamBuf::int_type SmfEventStreamBuf::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    xsputn(&byte, 1);
    return c;
}

SmfEventStreamBuf::pos_type SmfEventStreamBuf::seekoff(off_type offset, std::ios_base::seekdir way,
                                                       std::ios_base::openmode which)
{
    const off_type base = way == std::ios_base::beg   ? 0
                          : way == std::ios_base::cur ? static_cast<off_type>(position_)
                                                      : static_cast<off_type>(end_);
    return seekpos(pos_type(base + offset), which);
}

SmfEventStreamBuf::pos_type SmfEventStreamBuf::seekpos(pos_type target, std::ios_base::openmode)
{
    const off_type at = off_type(target);
    // A target past end_ is refused, as it would leave a gap of bytes the parser never received;
    // end_ itself is allowed, to go on appending.
    if (at < 0 || static_cast<std::uint64_t>(at) > end_)
        return pos_type(off_type(-1));
    position_ = static_cast<std::uint64_t>(at);
    return target;
}

} // namespace stochord
