#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace stochord {

// The byte layer of a Standard MIDI File over an output stream. On a stream
// that can be positioned each chunk's length is filled in after its events;
// on one that cannot (a pipe) each chunk is held in memory until its length
// is known, so memory never holds more than one track. Every writer adds the
// bytes it writes to byteCount(), also when the stream refuses them; a refused
// byte leaves the writer (and the stream) bad and the writers carry on, so
// chunk lengths stay consistent with what was attempted.
class MidiWriter {
public:
    explicit MidiWriter(std::ostream& out);

    MidiWriter(const MidiWriter&) = delete;
    MidiWriter& operator=(const MidiWriter&) = delete;

    // Straight into the stream's buffer: the conductor track and the text
    // events are written a byte at a time, and the sentry of ostream::put
    // would dominate.
    void writeByte(std::uint8_t byte)
    {
        ++byteCount_;
        if (bad_)
            return;
        if (holding_) {
            held_.push_back(static_cast<char>(byte));
            return;
        }
        std::streambuf* buffer = out_.rdbuf();
        if (buffer == nullptr ||
            std::streambuf::traits_type::eq_int_type(buffer->sputc(static_cast<char>(byte)),
                                                     std::streambuf::traits_type::eof()))
            markBad();
    }

    // `size` bytes at once: how the notes are written, a batch at a time.
    void writeBytes(const std::uint8_t* bytes, std::size_t size);

    // A variable-length quantity of 1 to 4 bytes; values above 28 bits are
    // written as the largest one.
    void writeVarLen(std::uint32_t value);

    // The low `width` (1..4) bytes of value, most significant first.
    void writeBigEndian(std::uint32_t value, unsigned width);

    void writeText(std::string_view text);

    // Delta 0, FF, type, the text's length as a variable-length quantity, the text.
    void writeTextEvent(std::uint8_t type, std::string_view text);

    // Microseconds per quarter note = 60000000 / bpm, as 3 bytes; bpm below 4 counts as 4.
    void writeTempoEvent(std::uint32_t delta, std::uint32_t bpm);

    // numerator 1..127 and a denominator power of two 1..32; other values are
    // brought to the nearest ones the event can carry.
    void writeTimeSignatureEvent(std::uint32_t delta, unsigned numerator, unsigned denominator);

    // "MTrk" and the chunk's length, which endTrackChunk knows. A chunk is
    // held in memory and written whole, length first; one that grows past
    // kHoldLimit on a stream that can be positioned is written on with a zero
    // length that endTrackChunk goes back to fill in (a stream that cannot be
    // positioned holds the whole chunk). Chunks do not nest.
    static constexpr std::size_t kHoldLimit = 1 << 20;
    void beginTrackChunk();
    void endTrackChunk();

    // Bytes written since the open chunk's length field.
    std::uint32_t byteCount() const { return byteCount_; }

    // True once a byte was refused or the stream could not be positioned back.
    bool bad() const { return bad_; }

private:
    void markBad();
    // Writes the held part of a large chunk with a zero length to fill in later.
    void stopHolding();

    std::ostream& out_;
    std::uint32_t byteCount_ = 0;
    std::ostream::pos_type lengthField_ = -1; // where the open chunk's length goes; -1: cannot be positioned
    bool bad_ = false;
    bool holding_ = false; // the open chunk's events go to held_
    std::string held_;
};

} // namespace stochord
