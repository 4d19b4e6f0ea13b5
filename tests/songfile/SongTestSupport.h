#pragma once

#include "model/SongState.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace stochord {

// Readable failure output for whole tracks and entries.
void PrintTo(const WeightEntry& entry, std::ostream* os);
void PrintTo(const Track& track, std::ostream* os);

namespace test {

std::string bytes(std::initializer_list<int> values);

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

// A directory of its own under the system's temporary directory, removed with
// everything in it when the object goes.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }
    std::vector<std::string> names() const; // sorted

private:
    std::filesystem::path path_;
};

std::string readBytes(const std::filesystem::path& path);
void writeBytes(const std::filesystem::path& path, std::string_view bytes);

} // namespace test
} // namespace stochord
