/*
 * Builds small songs from TrackSpec values through makeSong and pairs them, in the table at the
 * end, with the chunk count, tempos and metres expected in their MIDI files. Random-mode tracks
 * get their tables from weights(), which sends each pair through transition() with kFromNone as
 * the origin, while the conditional song calls transition() with real origins. The functions share
 * no state, so a test may let a run change its song and call the same function again for an
 * untouched one.
 */
#include "tests/generator/SongFixtures.h"

namespace stochord::test {

std::vector<WeightEntry> weights(std::initializer_list<std::pair<int, int>> toWeight)
{
    std::vector<WeightEntry> entries;
    for (const auto& [to, weight] : toWeight)
        entries.push_back(transition(WeightEntry::kFromNone, to, weight));
    return entries;
}

// All three values are narrowed to a byte, so an argument above 255 would wrap: 256 is stored as
// 0.
WeightEntry transition(int from, int to, int weight)
{
    return {static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to),
            static_cast<std::uint8_t>(weight)};
}

// Works on its own copy and overwrites both tables, so notes or rhythms given in the argument are
// lost; the other settings pass through.
TrackSpec quarterNotesOfKey0(TrackSpec track)
{
    track.notes = weights({{0, 1}});
    track.rhythms = weights({{2, 1}});
    return track;
}

SongState songOneTrackTwoMeasures()
{
    return makeSong(SongMode::ModeRandom,
                    {quarterNotesOfKey0({.description = "Track", .startMeasure = 1, .endMeasure = 2})});
}

SongState songTwoNotes()
{
    // The chain starts are drawn with 130 and 10982 (both even: the first entries),
    // then 0 -> 24 -> 26 and 0 -> 2 -> 1; neither 26 nor 1 leads anywhere.
    return makeSong(SongMode::ModeConditional, {{.description = "Track",
                                                 .startMeasure = 1,
                                                 .endMeasure = 1,
                                                 .notes = {transition(0, 24, 1), transition(24, 26, 1)},
                                                 .rhythms = {transition(0, 2, 1), transition(2, 1, 1)}}});
}

// Two measures of 3/4 come before the start. At 120 ticks a quarter that is 2 * 3 * 120 = 720, the
// tick expected for its metre.
SongState songStartingAtMeasure3In34()
{
    return makeSong(SongMode::ModeRandom, {quarterNotesOfKey0({.description = "Track",
                                                               .startMeasure = 3,
                                                               .endMeasure = 4,
                                                               .timeSigNumerator = 3,
                                                               .timeSigDenominator = 4})});
}

// The first two tracks share 4/4, so no metre is expected at measure 5. The third starts after
// eight 4/4 measures of 480 ticks, at 3840.
SongState songStartsAt1And5And9()
{
    return makeSong(
        SongMode::ModeRandom,
        {quarterNotesOfKey0({.description = "Track", .startMeasure = 1, .endMeasure = 4}),
         quarterNotesOfKey0({.description = "Track", .startMeasure = 5, .endMeasure = 8}),
         quarterNotesOfKey0(
             {.description = "Track", .startMeasure = 9, .endMeasure = 12, .timeSigNumerator = 3})});
}

// The metre changes and changes back, so a start has to be summed span by span: four measures of
// 480 ticks give 1920, then four of 360 add 1440, giving 3360 for measure 9.
SongState songDelay3360()
{
    return makeSong(SongMode::ModeRandom,
                    {quarterNotesOfKey0({.description = "Track", .startMeasure = 1, .endMeasure = 4}),
                     quarterNotesOfKey0(
                         {.description = "Track", .startMeasure = 5, .endMeasure = 8, .timeSigNumerator = 3}),
                     quarterNotesOfKey0({.description = "Track", .startMeasure = 9, .endMeasure = 16})});
}

// The tracks disagree on tempo and metre at the same tick. The expected file has only 4/4 and
// 500000 microseconds a quarter (120 beats a minute), so the second track's 3/4 and 90 must not
// appear.
SongState songSameStartDifferentMetre()
{
    return makeSong(SongMode::ModeRandom,
                    {quarterNotesOfKey0({.description = "Track", .startMeasure = 1, .endMeasure = 2}),
                     quarterNotesOfKey0({.description = "Track",
                                         .startMeasure = 1,
                                         .endMeasure = 2,
                                         .tempo = 90,
                                         .channel = 2,
                                         .timeSigNumerator = 3})});
}

// A 99/1 measure lasts 99 * 4 * 120 = 47520 ticks, and 998 of them come before measure 999, which
// puts the start at tick 47424960.
SongState songLatestStartLongestMeasure()
{
    TrackSpec track{.description = "Track",
                    .startMeasure = 999,
                    .endMeasure = 999,
                    .timeSigNumerator = 99,
                    .timeSigDenominator = 1};
    track.notes = weights({{0, 1}});
    track.rhythms = weights({{0, 1}}); // whole notes: 99 of them
    return makeSong(SongMode::ModeRandom, {track});
}

SongState songOddTracks()
{
    return makeSong(
        SongMode::ModeRandom,
        {{.description = "No notes", .startMeasure = 1, .endMeasure = 1},
         quarterNotesOfKey0(
             {.description = "Silent", .startMeasure = 1, .endMeasure = 1, .volume = 0, .channel = 2}),
         {.description = "Code 9",
          .startMeasure = 1,
          .endMeasure = 1,
          .channel = 3,
          .notes = weights({{0, 1}}),
          .rhythms = weights({{9, 1}})}});
}

// The two tracks miss the ranges from both sides: channels 0 and 17 lie around MIDI's 1 to 16, and
// the second track also ends before it starts.
SongState songOutOfRange()
{
    return makeSong(SongMode::ModeRandom, {{.description = "Low",
                                            .startMeasure = 0,
                                            .endMeasure = 0,
                                            .tempo = 0,
                                            .patch = 128,
                                            .volume = 200,
                                            .channel = 0,
                                            .timeSigNumerator = 0,
                                            .timeSigDenominator = 0,
                                            .octave = 9,
                                            .notes = weights({{100, 1}}),
                                            .rhythms = weights({{2, 1}})},
                                           {.description = "High",
                                            .startMeasure = 3,
                                            .endMeasure = 2,
                                            .tempo = 3,
                                            .patch = 255,
                                            .channel = 17,
                                            .timeSigNumerator = 200,
                                            .timeSigDenominator = 3,
                                            .notes = weights({{48, 1}}),
                                            .rhythms = weights({{2, 1}})}});
}

std::vector<ReaderExpectation> readerExpectations()
{
    // Tracks that can hardly sound still count: "odd-tracks" expects three chunks besides the
    // conductor. In "out-of-range" the metres 0/0 and 200/3 come out as 1/1 and 127/2, the second
    // after two 1/1 measures, 2 * 480 = 960 ticks. 15000000 microseconds a quarter is 4 beats a
    // minute, though the tracks ask for 0 and 3.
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
