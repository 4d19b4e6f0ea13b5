/*
 * Builds the output sequence in place in the host's buffer, where the sequence's own size field,
 * once the constructor has saved the capacity found there and reset it, marks where append() puts
 * the next event.
 */
#include "lv2/AtomOutput.h"

#include <cstring>

namespace stochord::lv2 {

AtomOutput::AtomOutput(LV2_Atom_Sequence* sequence, LV2_URID sequenceType, LV2_URID midiEventType)
    : sequence_(sequence), capacity_(sequence ? sequence->atom.size : 0), midiEvent_(midiEventType)
{
    if (!sequence_)
        return;
    if (capacity_ < sizeof(LV2_Atom_Sequence_Body)) {
        // Too small even for an empty sequence: nothing is written at all.
        sequence_ = nullptr;
        return;
    }
    sequence_->atom.type = sequenceType;
    sequence_->atom.size = sizeof(LV2_Atom_Sequence_Body);
    sequence_->body.unit = 0;
    sequence_->body.pad = 0;
}

bool AtomOutput::write(std::uint32_t frame, const std::uint8_t* bytes, std::uint32_t size)
{
    return append(frame, midiEvent_, bytes, size);
}

bool AtomOutput::append(std::uint32_t frame, LV2_URID type, const void* body, std::uint32_t size)
{
    if (!sequence_)
        return false;
    // A 3-byte MIDI message takes 16 + 3 = 19 bytes, padded to 24, so an empty sequence of size 8
    // grows to 32 and the next event starts on a multiple of 8.
    const std::uint64_t padded = lv2_atom_pad_size(static_cast<std::uint32_t>(sizeof(LV2_Atom_Event) + size));
    if (sequence_->atom.size + padded > capacity_)
        return false;
    // Written through memcpy: some hosts' buffers are only 4-byte aligned.
    std::uint8_t* at = reinterpret_cast<std::uint8_t*>(&sequence_->body) + sequence_->atom.size;
    LV2_Atom_Event event{};
    event.time.frames = frame;
    event.body.type = type;
    event.body.size = size;
    std::memcpy(at, &event, sizeof event);
    std::memcpy(at + sizeof event, body, size);
    sequence_->atom.size += static_cast<std::uint32_t>(padded);
    return true;
}

} // namespace stochord::lv2
