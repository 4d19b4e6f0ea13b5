#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace stochord::test {

// A strict reader of the Standard MIDI Files the generator writes: it
// refuses anything a player could misread (a chunk length that does not fit,
// a data byte of 128 or more, running status with no status before it, a
// chunk that does not end with its end-of-track event).
struct MidiEvent {
    std::uint32_t tick = 0;  // absolute
    std::uint8_t status = 0; // 0xFF for meta events
    std::uint8_t metaType = 0;
    std::vector<std::uint8_t> data;
};

struct MidiFileSummary {
    std::string error; // empty when the file is sound
    unsigned format = 0;
    unsigned division = 0;
    std::vector<std::vector<MidiEvent>> tracks;

    // Note-ons of velocity > 0 in track chunk `track`.
    std::size_t notesIn(std::size_t track) const;
};

MidiFileSummary readMidi(std::string_view bytes);

} // namespace stochord::test
