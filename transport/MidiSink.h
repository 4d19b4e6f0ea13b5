#pragma once

#include <cstdint>

namespace stochord {

// Where a real-time player writes its MIDI: one message at a frame of the
// current block. Frames come in order. `write` returns false when the output
// is full; the message is then dropped.
class MidiSink {
public:
    virtual ~MidiSink() = default;
    virtual bool write(std::uint32_t frame, const std::uint8_t* bytes, std::uint32_t size) = 0;
};

} // namespace stochord
