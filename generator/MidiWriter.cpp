/*
 * Encodes MIDI events as bytes for a stream's buffer, with each track chunk's length placed ahead
 * of its events. Between beginTrackChunk and endTrackChunk the bytes gather in memory, so a small
 * chunk goes out in order once its length is known. A large one spills to the stream behind a zero
 * length, which is filled in at the end by seeking back. After a failure nothing more is written,
 * but bytes are still counted.
 */
#include "generator/MidiWriter.h"

#include "generator/MidiLimits.h"

#include <algorithm>

namespace stochord {

MidiWriter::MidiWriter(std::ostream& out) : out_(out)
{
    if (!out_)
        markBad();
}

void MidiWriter::markBad()
{
    bad_ = true;
    out_.setstate(std::ios::badbit);
}

void MidiWriter::writeBytes(const std::uint8_t* bytes, std::size_t size)
{
    byteCount_ += static_cast<std::uint32_t>(size);
    if (bad_)
        return;
    if (holding_) {
        held_.append(reinterpret_cast<const char*>(bytes), size);
        // Without a known stream position the length could not be filled in later, so such a chunk
        // stays in memory whatever its size.
        if (held_.size() > kHoldLimit && lengthField_ != std::ostream::pos_type(-1))
            stopHolding();
        return;
    }
    std::streambuf* buffer = out_.rdbuf();
    const auto wanted = static_cast<std::streamsize>(size);
    if (buffer == nullptr || buffer->sputn(reinterpret_cast<const char*>(bytes), wanted) != wanted)
        markBad();
}

void MidiWriter::writeVarLen(std::uint32_t value)
{
    value = std::min(value, midi_limits::kMaxVarLen);
    std::uint32_t buffer = value & 0x7Fu;
    // Stacks the seven-bit groups so that the highest comes out first: 200 becomes 0x4881 and is
    // written as 0x81, 0x48.
    while ((value >>= 7) > 0) {
        buffer <<= 8;
        buffer |= 0x80u;
        buffer += value & 0x7Fu;
    }
    for (;;) {
        writeByte(static_cast<std::uint8_t>(buffer & 0xFFu));
        if ((buffer & 0x80u) == 0)
            break;
        buffer >>= 8;
    }
}

void MidiWriter::writeBigEndian(std::uint32_t value, unsigned width)
{
    width = std::clamp(width, 1u, 4u);
    for (unsigned i = width; i-- > 0;)
        writeByte(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFFu));
}

void MidiWriter::writeText(std::string_view text)
{
    for (char ch : text)
        writeByte(static_cast<std::uint8_t>(ch));
}

void MidiWriter::writeTextEvent(std::uint8_t type, std::string_view text)
{
    writeVarLen(0);
    writeByte(0xFF);
    writeByte(type);
    writeVarLen(static_cast<std::uint32_t>(std::min<std::size_t>(text.size(), midi_limits::kMaxVarLen)));
    writeText(text.substr(0, midi_limits::kMaxVarLen));
}

void MidiWriter::writeTempoEvent(std::uint32_t delta, std::uint32_t bpm)
{
    writeVarLen(delta);
    writeBigEndian(0xFF5103, 3);
    writeBigEndian(60000000u / midi_limits::tempo(bpm), 3);
}

void MidiWriter::writeTimeSignatureEvent(std::uint32_t delta, unsigned numerator, unsigned denominator)
{
    const unsigned d = midi_limits::denominator(denominator);
    writeVarLen(delta);
    writeBigEndian(0xFF5804, 3);
    writeVarLen(midi_limits::numerator(numerator));
    writeVarLen(midi_limits::denominatorPower(d));
    // MIDI clocks per metronome click, at 24 to a quarter note: an eighth-note beat gives 96 / 8 =
    // 12.
    writeVarLen(96 / d);
    writeVarLen(8);
}

void MidiWriter::beginTrackChunk()
{
    writeText("MTrk");
    lengthField_ = bad_ ? std::ostream::pos_type(-1) : out_.tellp();
    holding_ = !bad_;
    held_.clear();
    // Reset after the tag, because a chunk's length covers only its events.
    byteCount_ = 0;
}

void MidiWriter::stopHolding()
{
    holding_ = false;
    // The writes below count the placeholder and the held bytes once more, so the count is put
    // back afterwards.
    const std::uint32_t held = byteCount_;
    std::string bytes;
    bytes.swap(held_); // and give its memory back once written
    writeBigEndian(0, 4);
    writeBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    byteCount_ = held;
}

void MidiWriter::endTrackChunk()
{
    const std::uint32_t length = byteCount_;
    if (holding_) {
        holding_ = false;
        writeBigEndian(length, 4);
        writeBytes(reinterpret_cast<const std::uint8_t*>(held_.data()), held_.size());
        held_.clear();
        return;
    }
    auto end = std::ostream::pos_type(-1);
    if (!bad_) {
        end = out_.tellp();
        if (end == std::ostream::pos_type(-1) || lengthField_ == std::ostream::pos_type(-1) ||
            !out_.seekp(lengthField_))
            markBad();
    }
    writeBigEndian(length, 4); // on a bad stream this only counts
    if (!bad_ && !out_.seekp(end))
        markBad();
    lengthField_ = -1;
}

} // namespace stochord
