#pragma once

#include "model/Track.h"
#include "take/SongTimeline.h"

#include <cstdint>
#include <string>

namespace stochord {

struct TakeTrack;

// The MIDI keys a lane spans, lowest to highest.
struct KeyRange {
    int low = 60;
    int high = 60;
    int rows() const { return high - low + 1; }
    friend bool operator==(const KeyRange&, const KeyRange&) = default;
};

// The piano roll's rules, the same for the song view and for the pictures of
// `stochord-cli roll`: one height per semitone in every lane, higher keys
// higher, a grid of bars and beats in each track's own metre, measures
// numbered in steps a person would count in.
namespace roll {

// A lane shows at least an octave, so that its keyboard has a C to read by.
inline constexpr int kLeastRows = 12;

// Every key the track's tables can give at its octave and every key the take
// holds, widened about its middle to kLeastRows and at least `rows` rows,
// inside MIDI's 0..127.
KeyRange shownKeys(const Track& track, const TakeTrack* take, int rows = kLeastRows);
// `keys` widened or narrowed about its middle to `rows` rows inside 0..127.
KeyRange resized(KeyRange keys, int rows);

bool isDrumTrack(const Track& track);

// The ticks of one beat of the track's metre (a quarter is 120).
std::uint32_t beatTicks(const Track& track);

// How many measures lie between numbered measures: 1, 2, 4, 8, 16 ... the
// first whose numbers stand at least `leastPixels` apart when the narrowest
// measure is `pixelsPerMeasure` wide. Measures 1, 1 + step, 1 + 2 * step ...
// carry numbers.
unsigned measureStep(double pixelsPerMeasure, double leastPixels);
// The narrowest measure of the timeline, in ticks.
std::uint32_t narrowestMeasure(const SongTimeline& timeline);

// What the key axis says at a row: a drum's name on the drum channel, else
// the key's name at every C ("C5" for MIDI 60) and nothing between.
std::string keyLabel(int midiKey, bool drums);

// Calls line(tick, bar) for every bar and beat line of a track's lane in
// [fromTick, toTick): bars at the song's measures inside the track's span,
// beats between them at the track's own beat. Beats closer than
// `leastBeatTicks` are left out, and so are bars closer than
// `leastBarTicks` except every step-th.
template <class Line>
void gridLines(const SongTimeline& timeline, std::size_t track, std::uint32_t beat, double fromTick,
               double toTick, double leastBeatTicks, unsigned barStep, Line&& line)
{
    const auto& starts = timeline.measureStarts();
    const auto& span = timeline.spans()[track];
    const bool beats = beat > 0 && beat >= leastBeatTicks;
    for (std::size_t m = 0; m + 1 < starts.size(); ++m) {
        const std::uint32_t start = starts[m];
        const std::uint32_t next = starts[m + 1];
        if (next <= fromTick || start < span.startTick)
            continue;
        if (start >= toTick || start >= span.endTick)
            break;
        if (m % barStep == 0)
            line(start, true);
        if (beats) {
            for (std::uint32_t tick = start + beat; tick < next && tick < toTick; tick += beat)
                line(tick, false);
        }
    }
}

} // namespace roll

} // namespace stochord
