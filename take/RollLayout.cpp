/*
 * Works out which keys a piano-roll lane shows and how densely its grid is marked. shownKeys
 * gathers a track's keys and hands them to resized for the final range, while narrowestMeasure
 * supplies the width that a caller scales to pixels for measureStep.
 */
#include "take/RollLayout.h"

#include "generator/MetreMap.h"
#include "generator/MidiLimits.h"
#include "model/PatchNames.h"
#include "model/PercussionNames.h"
#include "take/Take.h"

#include <algorithm>
#include <limits>

namespace stochord::roll {

KeyRange resized(KeyRange keys, int rows)
{
    rows = std::clamp(rows, 1, 128);
    const int grow = rows - keys.rows();
    // When widening, an odd surplus goes to the top: key 60 alone in 12 rows has grow 11 and
    // becomes 55..66. The clamp then shifts the range without changing its row count.
    int low = keys.low - grow / 2;
    low = std::clamp(low, 0, 128 - rows);
    return {low, low + rows - 1};
}

KeyRange shownKeys(const Track& track, const TakeTrack* take, int rows)
{
    // This inverted start lets the first key set both ends; if none comes, high stays -1 and key
    // 60 stands in.
    int low = 128;
    int high = -1;
    const int offset = 12 * track.octave + 12;
    for (const WeightEntry& entry : track.noteTable.entries()) {
        const int key = std::min(entry.to + offset, 127);
        low = std::min(low, key);
        high = std::max(high, key);
    }
    if (take != nullptr) {
        for (const TakeNote& note : take->notes) {
            low = std::min<int>(low, note.key);
            high = std::max<int>(high, note.key);
        }
    }
    KeyRange keys = high < 0 ? KeyRange{60, 60} : KeyRange{low, high};
    return resized(keys, std::max({keys.rows(), rows, kLeastRows}));
}

bool isDrumTrack(const Track& track)
{
    return track.channel == kDrumChannel;
}

std::uint32_t beatTicks(const Track& track)
{
    return MetreMap::measureTicks(1, midi_limits::denominator(track.timeSigDenominator));
}

unsigned measureStep(double pixelsPerMeasure, double leastPixels)
{
    // At 12 pixels per measure and 40 wanted, 12, 24 and 48 are tried and step 4 is returned. The
    // cap ends the loop when the width is 0.
    unsigned step = 1;
    while (step < (1u << 20) && pixelsPerMeasure * step < leastPixels)
        step *= 2;
    return step;
}

std::uint32_t narrowestMeasure(const SongTimeline& timeline)
{
    const auto& starts = timeline.measureStarts();
    std::uint32_t least = std::numeric_limits<std::uint32_t>::max();
    for (std::size_t m = 0; m + 1 < starts.size(); ++m)
        least = std::min(least, starts[m + 1] - starts[m]);
    return least == std::numeric_limits<std::uint32_t>::max() || least == 0 ? 480 : least;
}

std::string keyLabel(int midiKey, bool drums)
{
    if (drums)
        return std::string(percussionName(midiKey));
    return midiKey % 12 == 0 ? midiKeyName(midiKey) : std::string();
}

} // namespace stochord::roll
