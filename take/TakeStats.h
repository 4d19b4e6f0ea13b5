#pragma once

#include "model/SongState.h"
#include "take/Take.h"
#include "take/TakeCounts.h"

#include <cstdint>
#include <string>
#include <vector>

namespace stochord {

// One value (a key, a length, or a transition) with the weight the track
// gives it and how often the take drew it. Shares are 0..1 of the track's
// weight total and of its notes (random mode), or of the row of one `from`
// value (conditional mode).
struct WeightedCount {
    std::uint8_t from = WeightEntry::kFromNone;
    std::uint8_t to = 0;
    std::uint64_t weight = 0;
    double weightShare = 0;
    std::uint64_t drawn = 0;
    double drawnShare = 0;
};

// Weights against draws for one track: every value that has a weight or was drawn.
struct TrackStats {
    std::vector<WeightedCount> keys;
    std::vector<WeightedCount> lengths;
    std::uint64_t notes = 0;
    std::uint64_t unmatched = 0;
};

// Random mode: each key and length alone. Conditional mode: each transition,
// shares taken within its `from` row (the first note of a track has no
// transition, so rows hold one draw fewer than the track has notes).
TrackStats trackStats(const Track& track, const TakeCounts& counts, bool conditional);
TrackStats trackStats(const Track& track, const TakeTrack& take, bool conditional);

// A count of notes as it reads in a line: "1 note", "0 notes", "16 notes".
std::string noteCountText(std::uint64_t notes);

// The report of `stochord-cli stats`, a text table or JSON, built a track at
// a time as a take's tracks are counted (TakeCountListener), so that only the
// report is held.
class StatsReport {
public:
    StatsReport(const SongState& song, unsigned take, std::uint32_t draws, bool json);

    // Track `index` of the song; tracks are added in order, each once.
    void addTrack(std::size_t index, const TakeCounts& counts);
    std::string finish();

private:
    void addText(std::size_t index, const Track& track, const TrackStats& stats);
    void addJson(std::size_t index, const Track& track, const TrackStats& stats);

    const SongState& song_;
    bool conditional_;
    bool json_;
    std::size_t tracks_ = 0;
    std::string out_;
};

// The same report of a take held whole.
std::string statsText(const SongState& song, const Take& take);
std::string statsJson(const SongState& song, const Take& take);

} // namespace stochord
