#pragma once

#include "transport/MidiSink.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/urid/urid.h>

#include <cstdint>

namespace stochord::lv2 {

// The one writer of the output port's atom sequence. Every event is checked
// against the buffer's capacity, padding included, and dropped quietly when
// it does not fit: the host's buffer is never written past.
class AtomOutput : public MidiSink {
public:
    // Takes the capacity the host left in `sequence` and empties it.
    AtomOutput(LV2_Atom_Sequence* sequence, LV2_URID sequenceType, LV2_URID midiEventType);

    bool write(std::uint32_t frame, const std::uint8_t* bytes, std::uint32_t size) override;
    // Any atom (`body` is its body of `size` bytes), as an event at `frame`.
    bool append(std::uint32_t frame, LV2_URID type, const void* body, std::uint32_t size);

private:
    LV2_Atom_Sequence* sequence_;
    std::uint32_t capacity_; // of the sequence's body, in bytes
    LV2_URID midiEvent_;
};

} // namespace stochord::lv2
