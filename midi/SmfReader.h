#pragma once

#include "midi/SmfMessages.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace stochord {

// A Standard MIDI File as the learner needs it: each track's notes and program
// changes, and the tempo and metre changes of the whole file. Ticks are the
// file's own (its division per quarter note).
struct SmfNote {
    std::uint32_t startTick;
    std::uint32_t lengthTicks;
    std::uint8_t channel; // 0..15, as on the wire
    std::uint8_t key;
    std::uint8_t velocity;
};

struct SmfProgram {
    std::uint32_t tick;
    std::uint8_t channel;
    std::uint8_t program;
};

struct SmfTempo {
    std::uint32_t tick;
    std::uint32_t microsPerQuarter;
};

struct SmfMetre {
    std::uint32_t tick;
    std::uint8_t numerator;
    std::uint8_t denominatorPower;
};

struct SmfTrack {
    std::vector<SmfNote> notes;       // sorted by startTick, then key
    std::vector<SmfProgram> programs; // in file order
    std::string name;                 // the first track name event's bytes, as the file holds them
};

struct SmfFile {
    std::uint16_t format = 0;
    std::uint16_t division = 0;   // ticks per quarter note, 1..32767
    std::vector<SmfTrack> tracks; // every MTrk chunk, in file order, also those without notes
    // Tempo and metre events of all tracks, by tick (ties in file order).
    std::vector<SmfTempo> tempos;
    std::vector<SmfMetre> metres;
};

struct SmfReadResult {
    bool ok = false;
    std::string reason; // one line, when not ok
    SmfFile file;
};

// Reads formats 0 and 1 at any resolution counted in ticks per quarter note.
// A note-on with velocity 0 ends a note; a note-off ends the earliest note
// still sounding on that channel and key; notes still sounding at the end of
// their track end there.
SmfReadResult readSmf(std::string_view bytes);

} // namespace stochord
