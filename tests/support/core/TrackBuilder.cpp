/*
 * Turns the settings in a TrackSpec into model objects for tests. makeTrack copies the plain
 * settings and has fill load the two weight tables; makeTracks, makeSong and keyedTrack all go
 * through it, so a spec's tables meet the same order check whichever way the track is built.
 * Nothing is kept between calls.
 */
#include "tests/support/core/TrackBuilder.h"

#include <stdexcept>

namespace stochord::test {

namespace {

void fill(WeightTable& table, const std::vector<WeightEntry>& entries)
{
    table.clear();
    for (const auto& entry : entries)
        table.add(entry);
    // Compares the whole list after adding, so a change of order, number or value throws: entries
    // written from 4 and then from 0 come back the other way round.
    if (table.entries() != entries)
        throw std::logic_error("TrackSpec entries must already be in table order");
}

} // namespace

Track makeTrack(const TrackSpec& spec)
{
    Track track;
    track.setDescription(spec.description);
    track.startMeasure = spec.startMeasure;
    track.endMeasure = spec.endMeasure;
    track.tempo = spec.tempo;
    track.patch = spec.patch;
    track.volume = spec.volume;
    track.channel = spec.channel;
    track.timeSigNumerator = spec.timeSigNumerator;
    track.timeSigDenominator = spec.timeSigDenominator;
    track.octave = spec.octave;
    fill(track.noteTable, spec.notes);
    fill(track.rhythmTable, spec.rhythms);
    return track;
}

std::vector<Track> makeTracks(const std::vector<TrackSpec>& specs)
{
    std::vector<Track> tracks;
    for (const auto& spec : specs)
        tracks.push_back(makeTrack(spec));
    return tracks;
}

SongState makeSong(SongMode mode, const std::vector<TrackSpec>& specs)
{
    SongState song;
    song.mode = mode;
    // insert finds the place in the song's list, whereas makeTracks keeps the order of the specs.
    for (const auto& spec : specs)
        song.tracks.insert(makeTrack(spec));
    return song;
}

Track keyedTrack(std::uint16_t start, std::uint16_t end, std::uint8_t channel, std::uint8_t patch,
                 std::string_view description)
{
    return makeTrack({.description = std::string(description),
                      .startMeasure = start,
                      .endMeasure = end,
                      .patch = patch,
                      .channel = channel});
}

} // namespace stochord::test
