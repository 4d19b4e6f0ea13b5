// The learning rules, on the learner over a whole file in memory that the
// program's learner is held to.

#include "tests/support/core/WholeFileLearner.h"
#include "midi/StreamLearner.h"

#include "midi/MeasureMap.h"

#include <gtest/gtest.h>

#include <tuple>

namespace stochord {
namespace {

using Entry = std::tuple<int, int, int>; // from, to, weight

std::vector<Entry> entriesOf(const WeightTable& table)
{
    std::vector<Entry> out;
    for (std::size_t i = 0; i < table.count(); ++i)
        out.emplace_back(table.at(i).from, table.at(i).to, table.at(i).weight);
    return out;
}

// Notes one after another from tick 0, each as long as the gap to the next.
struct Step {
    std::vector<std::uint8_t> keys; // sounding together
    std::uint32_t length = 120;
};

SmfTrack melody(const std::vector<Step>& steps, std::uint8_t channel = 0, std::uint32_t start = 0)
{
    SmfTrack track;
    std::uint32_t tick = start;
    for (const Step& step : steps) {
        std::vector<std::uint8_t> keys = step.keys;
        std::sort(keys.begin(), keys.end());
        for (std::uint8_t key : keys)
            track.notes.push_back({tick, step.length, channel, key, 100});
        tick += step.length;
    }
    return track;
}

SmfFile fileOf(std::vector<SmfTrack> tracks, std::uint16_t division = 120)
{
    SmfFile file;
    file.format = 1;
    file.division = division;
    file.tracks = std::move(tracks);
    return file;
}

TEST(WholeFileLearner, CountsTheStepsOfTheHighestNotes)
{
    // MIDI 36 is key 0 at the default octave. The chord at the second onset
    // plays as its top note, key 2; the low note under it is not a step.
    const SmfTrack track =
        melody({{{36}, 120}, {{36, 38}, 120}, {{36}, 60}, {{38}, 120}, {{36}, 120}, {{40}, 240}});
    const LearnedSong song = learnSong(fileOf({SmfTrack{}, track}));
    ASSERT_TRUE(song.ok) << song.reason;
    ASSERT_EQ(song.tracks.count(), 1u);
    const Track& learned = song.tracks.at(0);
    EXPECT_EQ(learned.octave, 2);
    // Steps 0>2 twice, 2>0 twice, 0>4 once; lengths 2>2 twice, 2>3, 3>2, 2>1.
    EXPECT_EQ(entriesOf(learned.noteTable), (std::vector<Entry>{{0, 2, 99}, {0, 4, 50}, {2, 0, 99}}));
    EXPECT_EQ(entriesOf(learned.rhythmTable),
              (std::vector<Entry>{{2, 1, 50}, {2, 2, 99}, {2, 3, 50}, {3, 2, 99}}));
    EXPECT_TRUE(song.dropped.empty());
}

TEST(WholeFileLearner, WeightsFollowTheCountsWithNoneBelowOne)
{
    std::vector<Step> steps;
    // Keys 0 1 0 1 ... 0 1 (600 notes), 2, then 0 3 sixty times: steps 0>1 300,
    // 1>0 299, 1>2 1, 2>0 1, 0>3 60, 3>0 59.
    for (int i = 0; i < 600; ++i)
        steps.push_back({{static_cast<std::uint8_t>(i % 2 == 0 ? 36 : 37)}});
    steps.push_back({{38}});
    for (int i = 0; i < 60; ++i) {
        steps.push_back({{36}});
        steps.push_back({{39}});
    }
    const LearnedSong song = learnSong(fileOf({melody(steps)}));
    ASSERT_TRUE(song.ok) << song.reason;
    const std::vector<Entry> notes = entriesOf(song.tracks.at(0).noteTable);
    EXPECT_EQ(notes,
              (std::vector<Entry>{{0, 1, 99}, {0, 3, 20}, {1, 0, 99}, {1, 2, 1}, {2, 0, 99}, {3, 0, 99}}));
}

struct LengthCase {
    std::uint16_t division;
    std::uint32_t ticks;
    int code;
};

TEST(WholeFileLearner, RoundsEachLengthToTheNearestOfTheSix)
{
    const std::vector<LengthCase> cases = {
        {120, 0, 5},
        {120, 15, 5},
        {120, 22, 5},
        {120, 23, 4},
        {120, 45, 3}, // 45: 30 and 60, the
                      // longer
        {120, 46, 3},
        {120, 90, 2},
        {120, 100, 2},
        {120, 180, 1},
        {120, 360, 0},
        {120, 5000, 0},
        {96, 96, 2},
        {96, 72, 2},
        {96, 47, 3},
        {480, 1920, 0},
        {480, 30, 5},
        {1, 1, 2},
        {1, 0, 5},
        {32767, 131068, 0},
        {960, 240, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.ticks) + " ticks at division " + std::to_string(c.division));
        SmfTrack track;
        track.notes.push_back({0, c.division, 0, 60, 90}); // a quarter note
        track.notes.push_back({c.division, c.ticks, 0, 62, 90});
        const LearnedSong song = learnSong(fileOf({track}, c.division));
        ASSERT_TRUE(song.ok) << song.reason;
        EXPECT_EQ(entriesOf(song.tracks.at(0).rhythmTable), (std::vector<Entry>{{2, c.code, 99}}));
    }
}

TEST(WholeFileLearner, TakesTheSettingsInForceAtTheFirstNote)
{
    SmfFile file = fileOf({}, 96);
    file.tempos = {{0, 500000}, {96 * 4, 400000}, {96 * 20, 300000}};
    // Two measures of 4/4, then 3/4: measure 3 begins at tick 768.
    file.metres = {{0, 4, 2}, {96 * 8, 3, 2}, {96 * 30, 5, 3}};
    SmfTrack lead = melody({{{72}}, {{74}}, {{76}}}, 3, 96 * 11);
    lead.programs = {{0, 3, 10}, {0, 2, 60}, {96 * 11, 3, 11}, {96 * 12, 3, 12}};
    lead.name = std::string("Lead\tline  ");
    lead.notes.insert(lead.notes.begin(), {96 * 11, 96, 5, 50, 10}); // under the first, on another channel
    SmfTrack drums = melody({{{36}}, {{38}}}, 9);
    drums.programs = {{0, 9, 25}};
    SmfTrack late = melody({{{60}}, {{61}}}, 0, 96 * 40);
    late.programs = {{96 * 50, 0, 70}};
    file.tracks = {SmfTrack{}, lead, drums, late};

    const LearnedSong song = learnSong(file);
    ASSERT_TRUE(song.ok) << song.reason;
    ASSERT_EQ(song.tracks.count(), 3u);
    // Track order: drums (measure 1), lead (measure 4), the late track (measure 15).
    const Track& drum = song.tracks.at(0);
    EXPECT_EQ(drum.descriptionText(), "Track 3");
    EXPECT_EQ(drum.channel, 10);
    EXPECT_EQ(drum.patch, 128);
    EXPECT_EQ(drum.tempo, 120);
    EXPECT_EQ(drum.startMeasure, 1);
    EXPECT_EQ(drum.endMeasure, 1);

    const Track& l = song.tracks.at(1);
    EXPECT_EQ(l.descriptionText(), "Leadline");
    EXPECT_EQ(l.channel, 4);
    EXPECT_EQ(l.patch, 11);
    EXPECT_EQ(l.tempo, 150);
    EXPECT_EQ(l.timeSigNumerator, 3);
    EXPECT_EQ(l.timeSigDenominator, 4);
    // 96 × 11 is the start of measure 4 (after two measures of 384 ticks and
    // one of 288); the last note, 1296 to 1416, ends in measure 5.
    EXPECT_EQ(l.startMeasure, 4);
    EXPECT_EQ(l.endMeasure, 5);
    // Keys 50..76 fit octaves 2 (36..84) and 3 (48..96): no displacement is preferred.
    EXPECT_EQ(l.octave, 2);
    EXPECT_EQ(l.volume, 78); // (3 × 100 + 10) / 4, rounded

    const Track& t = song.tracks.at(2);
    EXPECT_EQ(t.patch, 70); // its first program, though it comes later
    EXPECT_EQ(t.tempo, 200);
    EXPECT_EQ(t.timeSigNumerator, 5);
    EXPECT_EQ(t.timeSigDenominator, 8);
    // 3/4 from measure 3 (tick 768); the 5/8 at tick 2880 falls a third into
    // measure 10 and so begins measure 11; tick 3840 is four 5/8 measures on.
    EXPECT_EQ(t.startMeasure, 15);
}

// Beats per minute are 60,000,000 µs over the file's microseconds per quarter, to the nearest whole one.
TEST(WholeFileLearner, RoundsTheTempoToTheNearestWholeBeat)
{
    const std::vector<std::pair<std::uint32_t, int>> cases = {
        {857143, 70}, // 69.99997: what a writer stores for 70
        {852273, 70}, // 70.39998
        {845070, 71}, // 71.00006
        {500000, 120},
    };
    for (const auto& [micros, bpm] : cases) {
        SmfFile file = fileOf({melody({{{60}}, {{62}}})});
        file.tempos = {{0, micros}};
        const LearnedSong song = learnSong(file);
        ASSERT_TRUE(song.ok) << song.reason;
        EXPECT_EQ(song.tracks.at(0).tempo, bpm) << micros << " µs a quarter";
    }
}

TEST(WholeFileLearner, ChoosesTheOctaveThatHoldsMostNotes)
{
    struct Case {
        std::vector<std::uint8_t> keys;
        int octave;
    };
    const std::vector<Case> cases = {
        {{36, 84}, 2},                // only the default window holds both ends
        {{12, 60}, 0},                // the lowest window
        {{60, 108}, 4},               // the highest
        {{48, 60, 72}, 2},            // 1, 2 and 3 hold all: no displacement preferred
        {{24, 40, 50}, 1},            // 0 and 1 hold all: the one nearer 2
        {{100, 101, 102, 30, 50}, 4}, // 4 holds three, the others two at most
        {{36, 85, 85}, 3},            // 85 is one past the top of the default window 36..84
        {{24, 96}, 1},                // 1 and 3 tie (0 and 4 too): the lower of the two nearest 2
        {{12, 108}, 0},               // only 0 and 4, tied: the lower
    };
    for (const auto& c : cases) {
        std::vector<Step> steps;
        for (std::uint8_t key : c.keys)
            steps.push_back({{key}});
        const LearnedSong song = learnSong(fileOf({melody(steps)}));
        ASSERT_TRUE(song.ok) << song.reason;
        EXPECT_EQ(song.tracks.at(0).octave, c.octave) << "keys starting " << int(c.keys[0]);
    }
}

TEST(WholeFileLearner, SaysWhatItLeavesOut)
{
    constexpr std::uint32_t kMeasure = 480; // 4/4 at division 120
    SmfTrack wide = melody({{{36}}, {{40}}, {{84}}, {{10}}, {{100}}, {{38}}});
    wide.name = "Wide";
    SmfTrack longer = melody({{{60}}, {{62}}}, 0, 998 * kMeasure);
    longer.notes.push_back({999 * kMeasure, 120, 0, 64, 90});
    longer.notes.push_back({1200 * kMeasure, 120, 0, 65, 90});
    const SmfTrack late = melody({{{60}}, {{62}}}, 1, 999 * kMeasure);
    const SmfTrack nowhere = melody({{{0}}, {{127}}});
    const LearnedSong song = learnSong(fileOf({wide, longer, late, nowhere}));
    ASSERT_TRUE(song.ok) << song.reason;
    EXPECT_EQ(song.dropped, (std::vector<std::string>{
                                "Track 1 (Wide): 2 notes outside the keys C3 to C7 left out",
                                "Track 2: 2 notes after measure 999 left out",
                                "Track 3: starts after measure 999; left out",
                                "Track 4: no note inside any octave's 49 keys; left out",
                            }));
    ASSERT_EQ(song.tracks.count(), 2u);
    // The notes left out are no steps: 0 4 48 2.
    EXPECT_EQ(entriesOf(song.tracks.at(0).noteTable),
              (std::vector<Entry>{{0, 4, 99}, {4, 48, 99}, {48, 2, 99}}));
    EXPECT_EQ(song.tracks.at(1).startMeasure, 999);
    EXPECT_EQ(song.tracks.at(1).endMeasure, 999);
    EXPECT_EQ(song.tracks.at(1).noteTable.count(), 1u);
}

TEST(WholeFileLearner, KeepsAtMostAHundredTracks)
{
    std::vector<SmfTrack> tracks(103, melody({{{60}}, {{62}}}));
    tracks.insert(tracks.begin(), SmfTrack{});
    const LearnedSong song = learnSong(fileOf(tracks));
    ASSERT_TRUE(song.ok) << song.reason;
    EXPECT_EQ(song.tracks.count(), 100u);
    EXPECT_EQ(song.dropped, (std::vector<std::string>{"3 tracks after the first 100 left out"}));
}

TEST(WholeFileLearner, RefusesAFileWithoutNotes)
{
    SmfTrack programsOnly;
    programsOnly.programs = {{0, 0, 5}};
    const struct {
        SmfFile file;
        const char* reason;
    } cases[] = {
        {fileOf({}), "The MIDI file holds no notes"},
        {fileOf({SmfTrack{}, programsOnly}), "The MIDI file holds no notes"},
        {fileOf({melody({{{60}}}, 0, 999 * 480)}), "The MIDI file holds no notes before measure 1000"},
        // Notes in measure 1, but above every octave's window.
        {fileOf({melody({{{127}}}, 0, 0)}),
         "The MIDI file holds no notes that fit a track's 49 keys in any octave"},
        {fileOf({melody({{{127}}}, 0, 0), melody({{{60}}}, 0, 999 * 480)}),
         "The MIDI file holds no notes that fit a track: some tracks start after measure 999, the others "
         "have "
         "no note within 49 keys of any octave"},
    };
    for (const auto& c : cases) {
        const LearnedSong song = learnSong(c.file);
        EXPECT_FALSE(song.ok);
        EXPECT_EQ(song.reason, c.reason);
        EXPECT_EQ(song.tracks.count(), 0u);
    }
    EXPECT_EQ(learnSongFromMidi("MThx").reason, "Not a MIDI file");
}

TEST(MeasureMap, CountsMeasuresByTheFilesOwnMetres)
{
    const struct {
        std::uint16_t division;
        std::vector<SmfMetre> metres;
        std::uint32_t tick;
        std::uint64_t measure;
    } cases[] = {
        {120, {}, 0, 1},
        {120, {}, 479, 1},
        {120, {}, 480, 2},
        {120, {{0, 3, 2}}, 360, 2},
        {120, {{0, 4, 2}, {960, 3, 2}}, 959, 2},
        {120, {{0, 4, 2}, {960, 3, 2}}, 960 + 360, 4},
        {120, {{600, 2, 2}}, 599, 2}, // 4/4 until the change, which falls inside measure 2
        {120, {{600, 2, 2}}, 600, 3}, // and starts measure 3
        {120, {{600, 2, 2}}, 839, 3},
        {120, {{600, 2, 2}}, 840, 4},
        {120, {{0, 6, 3}, {0, 2, 2}}, 240, 2}, // of two changes at one tick the last holds
        {1, {{0, 7, 5}}, 7, 9},                // a measure of 7/32 at division 1 is 7/8 tick
        {120, {{0, 0, 2}}, 120, 2},            // a numerator of 0 counts as 1
        {960, {{0, 99, 0}}, 0xFFFFFFFF, 0xFFFFFFFFull / (960 * 4 * 99) + 1},
    };
    for (const auto& c : cases) {
        const MeasureMap map(c.metres, c.division);
        EXPECT_EQ(map.measureAt(c.tick), c.measure) << "tick " << c.tick;
    }
}

} // namespace
} // namespace stochord
