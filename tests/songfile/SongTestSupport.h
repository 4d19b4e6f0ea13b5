#pragma once

#include "model/SongState.h"
#include "tests/support/core/FileBytes.h"
#include "tests/support/core/ScratchDirectory.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace stochord {

// Readable failure output for whole tracks and entries.
void PrintTo(const WeightEntry& entry, std::ostream* os);
void PrintTo(const Track& track, std::ostream* os);

namespace test {

// A track's settings with the defaults of a new track, for writing expected
// results as designated initialisers.
struct TrackSpec {
    std::string description = "Empty Track";
    std::uint16_t startMeasure = 0;
    std::uint16_t endMeasure = 0;
    std::uint16_t tempo = 120;
    std::uint8_t patch = 0;
    std::uint8_t volume = 80;
    std::uint8_t channel = 1;
    std::uint8_t timeSigNumerator = 4;
    std::uint8_t timeSigDenominator = 4;
    std::uint8_t octave = 2;
    std::vector<WeightEntry> notes;
    std::vector<WeightEntry> rhythms;
};

// The entries are stored as given, not re-sorted, so a spec can state an order.
Track makeTrack(const TrackSpec& spec);
std::vector<Track> makeTracks(const std::vector<TrackSpec>& specs);

// A song of several tracks in both table shapes, with descriptions that use
// bytes above 127 and marker values inside fields.
SongState sampleSong(SongMode mode);

} // namespace test
} // namespace stochord
