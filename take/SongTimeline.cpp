/*
 * Turns the tracks' start measures, end measures and metres into tick positions. The constructor
 * first gathers the metre changes, then walks the measures adding up their ticks, and last looks
 * up the tracks' spans in that table, so the three passes must stay in this order. Afterwards
 * measureAt searches the same table.
 */
#include "take/SongTimeline.h"

#include "generator/MetreMap.h"
#include "generator/MidiLimits.h"

#include <algorithm>

namespace stochord {

namespace {

struct Metre {
    std::uint16_t start = 1;
    std::uint32_t measureTicks = 480;
};

Metre metreOf(const Track& track)
{
    return {midi_limits::measure(track.startMeasure),
            MetreMap::measureTicks(midi_limits::numerator(track.timeSigNumerator),
                                   midi_limits::denominator(track.timeSigDenominator))};
}

} // namespace

SongTimeline::SongTimeline(const TrackTable& tracks)
{
    // The metre changes as the conductor track lays them down.
    std::vector<Metre> changes;
    std::uint16_t lastMeasure = 1;
    std::uint16_t previousStart = 0;
    for (std::size_t i = 0; i < tracks.count(); ++i) {
        const Track& track = tracks.at(i);
        const Metre metre = metreOf(track);
        const auto end = std::max(metre.start, midi_limits::measure(track.endMeasure));
        lastMeasure = std::max(lastMeasure, end);
        // The first track's metre holds from measure 1 even when that track starts later, so no
        // measure is left without a length.
        if (i == 0) {
            changes.push_back({1, metre.measureTicks});
        } else if (metre.start != previousStart && metre.measureTicks != changes.back().measureTicks) {
            changes.push_back(metre);
        }
        previousStart = metre.start;
    }
    if (changes.empty())
        changes.push_back({});

    measureStarts_.reserve(lastMeasure + 1u);
    std::uint32_t tick = 0;
    std::size_t change = 0;
    for (unsigned measure = 1; measure <= lastMeasure + 1u; ++measure) {
        measureStarts_.push_back(tick);
        while (change + 1 < changes.size() && changes[change + 1].start <= measure)
            ++change;
        tick += changes[change].measureTicks;
    }

    spans_.reserve(tracks.count());
    for (const Track& track : tracks.tracks()) {
        const auto start = midi_limits::measure(track.startMeasure);
        const auto end = std::max(start, midi_limits::measure(track.endMeasure));
        spans_.push_back({measureStarts_[start - 1u], measureStarts_[end]});
    }
}

unsigned SongTimeline::measureAt(std::uint32_t tick) const
{
    // The count of starts at or before `tick` is the 1-based measure: with starts 0, 480 and 960,
    // tick 480 gives 2. Tick 960 gives 3, which the clamp brings back to 2, since the last entry
    // is an end and not a measure.
    const auto after = std::upper_bound(measureStarts_.begin(), measureStarts_.end(), tick);
    const auto index = static_cast<unsigned>(after - measureStarts_.begin());
    return std::clamp(index, 1u, static_cast<unsigned>(measureStarts_.size()) - 1u);
}

} // namespace stochord
