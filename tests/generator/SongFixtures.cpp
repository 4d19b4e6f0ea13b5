#include "tests/generator/SongFixtures.h"

namespace stochord::test {

Track makeTrack(const TrackSpec& spec)
{
    Track track;
    track.setDescription(spec.description);
    track.startMeasure = spec.start;
    track.endMeasure = spec.end;
    track.channel = spec.channel;
    track.patch = spec.patch;
    track.tempo = spec.tempo;
    track.timeSigNumerator = spec.numerator;
    track.timeSigDenominator = spec.denominator;
    track.octave = spec.octave;
    track.volume = spec.volume;
    for (const auto& entry : spec.notes)
        track.noteTable.add(entry);
    for (const auto& entry : spec.rhythms)
        track.rhythmTable.add(entry);
    return track;
}

SongState makeSong(SongMode mode, const std::vector<TrackSpec>& tracks)
{
    SongState song;
    song.mode = mode;
    for (const auto& spec : tracks)
        song.tracks.insert(makeTrack(spec));
    return song;
}

std::vector<WeightEntry> weights(std::initializer_list<std::pair<int, int>> toWeight)
{
    std::vector<WeightEntry> entries;
    for (const auto& [to, weight] : toWeight)
        entries.push_back(transition(WeightEntry::kFromNone, to, weight));
    return entries;
}

WeightEntry transition(int from, int to, int weight)
{
    return {static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to),
            static_cast<std::uint8_t>(weight)};
}

TrackSpec quarterNotesOfKey0(TrackSpec spec)
{
    spec.notes = weights({{0, 1}});
    spec.rhythms = weights({{2, 1}});
    return spec;
}

SongState songOneTrackTwoMeasures()
{
    return makeSong(SongMode::ModeRandom, {quarterNotesOfKey0({.start = 1, .end = 2})});
}

SongState songTwoNotes()
{
    // The chain starts are drawn with 130 and 10982 (both even: the first entries),
    // then 0 -> 24 -> 26 and 0 -> 2 -> 1; neither 26 nor 1 leads anywhere.
    return makeSong(SongMode::ModeConditional, {{.notes = {transition(0, 24, 1), transition(24, 26, 1)},
                                                 .rhythms = {transition(0, 2, 1), transition(2, 1, 1)}}});
}

SongState songStartingAtMeasure3In34()
{
    return makeSong(SongMode::ModeRandom,
                    {quarterNotesOfKey0({.start = 3, .end = 4, .numerator = 3, .denominator = 4})});
}

SongState songStartsAt1And5And9()
{
    return makeSong(SongMode::ModeRandom,
                    {quarterNotesOfKey0({.start = 1, .end = 4}), quarterNotesOfKey0({.start = 5, .end = 8}),
                     quarterNotesOfKey0({.start = 9, .end = 12, .numerator = 3})});
}

SongState songDelay3360()
{
    return makeSong(SongMode::ModeRandom, {quarterNotesOfKey0({.start = 1, .end = 4}),
                                           quarterNotesOfKey0({.start = 5, .end = 8, .numerator = 3}),
                                           quarterNotesOfKey0({.start = 9, .end = 16})});
}

SongState songSameStartDifferentMetre()
{
    return makeSong(SongMode::ModeRandom,
                    {quarterNotesOfKey0({.start = 1, .end = 2}),
                     quarterNotesOfKey0({.start = 1, .end = 2, .channel = 2, .tempo = 90, .numerator = 3})});
}

SongState songLatestStartLongestMeasure()
{
    TrackSpec spec{.start = 999, .end = 999, .numerator = 99, .denominator = 1};
    spec.notes = weights({{0, 1}});
    spec.rhythms = weights({{0, 1}}); // whole notes: 99 of them
    return makeSong(SongMode::ModeRandom, {spec});
}

SongState songOddTracks()
{
    return makeSong(
        SongMode::ModeRandom,
        {{.description = "No notes"},
         quarterNotesOfKey0({.channel = 2, .volume = 0, .description = "Silent"}),
         {.channel = 3, .notes = weights({{0, 1}}), .rhythms = weights({{9, 1}}), .description = "Code 9"}});
}

SongState songOutOfRange()
{
    return makeSong(SongMode::ModeRandom, {{.start = 0,
                                            .end = 0,
                                            .channel = 0,
                                            .patch = 128,
                                            .tempo = 0,
                                            .numerator = 0,
                                            .denominator = 0,
                                            .octave = 9,
                                            .volume = 200,
                                            .notes = weights({{100, 1}}),
                                            .rhythms = weights({{2, 1}}),
                                            .description = "Low"},
                                           {.start = 3,
                                            .end = 2,
                                            .channel = 17,
                                            .patch = 255,
                                            .tempo = 3,
                                            .numerator = 200,
                                            .denominator = 3,
                                            .notes = weights({{48, 1}}),
                                            .rhythms = weights({{2, 1}}),
                                            .description = "High"}});
}

std::vector<ReaderExpectation> readerExpectations()
{
    return {
        {"one-track-two-measures", songOneTrackTwoMeasures(), 2, {{0, 500000}}, {{0, 4, 4}}},
        {"two-notes", songTwoNotes(), 2, {{0, 500000}}, {{0, 4, 4}}},
        {"start-at-measure-3", songStartingAtMeasure3In34(), 2, {{0, 500000}}, {{720, 3, 4}}},
        {"starts-1-5-9", songStartsAt1And5And9(), 4, {{0, 500000}}, {{0, 4, 4}, {3840, 3, 4}}},
        {"delay-3360", songDelay3360(), 4, {{0, 500000}}, {{0, 4, 4}, {1920, 3, 4}, {3360, 4, 4}}},
        {"same-start", songSameStartDifferentMetre(), 3, {{0, 500000}}, {{0, 4, 4}}},
        {"measure-999-of-99-1", songLatestStartLongestMeasure(), 2, {{0, 500000}}, {{47424960, 99, 1}}},
        {"odd-tracks", songOddTracks(), 4, {{0, 500000}}, {{0, 4, 4}}},
        {"out-of-range", songOutOfRange(), 3, {{0, 15000000}}, {{0, 1, 1}, {960, 127, 2}}},
    };
}

} // namespace stochord::test
