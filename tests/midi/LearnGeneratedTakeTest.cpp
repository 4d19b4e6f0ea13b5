// A long take that the generator writes from a conditional song, learned back:
// the learned tables hold exactly the steps the take plays, and the learned
// settings are the song's own, but for an end measure reached by a last note
// that rings past the track's end.
#include "midi/StreamLearner.h"

#include "generator/SongWriter.h"
#include "midi/MeasureMap.h"
#include "model/MusicVocabulary.h"
#include "tests/generator/SongFixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

namespace stochord {
namespace {

using test::transition;
using Step = std::pair<int, int>;

// Every key goes on to a few others, so no chain stops early.
std::vector<WeightEntry> keySteps(std::initializer_list<std::pair<int, int>> offsetWeights)
{
    std::vector<WeightEntry> entries;
    for (int key = 0; key < 49; ++key) {
        for (const auto& [offset, weight] : offsetWeights)
            entries.push_back(transition(key, (key + offset) % 49, weight));
    }
    return entries;
}

// All 36 length steps, the short lengths likelier, so the take is long.
std::vector<WeightEntry> lengthSteps()
{
    const int byCode[6] = {10, 10, 15, 20, 30, 30};
    std::vector<WeightEntry> entries;
    for (int from = 0; from < 6; ++from) {
        for (int to = 0; to < 6; ++to)
            entries.push_back(transition(from, to, byCode[to] + from));
    }
    return entries;
}

SongState longConditionalSong()
{
    using test::TrackSpec;
    return test::makeSong(SongMode::ModeConditional,
                          {
                              TrackSpec{.description = "Lead",
                                        .startMeasure = 1,
                                        .endMeasure = 999,
                                        .tempo = 90,
                                        .patch = 5,
                                        .channel = 1,
                                        .notes = keySteps({{1, 40}, {5, 25}, {48, 20}, {12, 15}}),
                                        .rhythms = lengthSteps()},
                              TrackSpec{.description = "Drums",
                                        .startMeasure = 5,
                                        .endMeasure = 900,
                                        .tempo = 140,
                                        .patch = 128,
                                        .volume = 110,
                                        .channel = 10,
                                        .timeSigNumerator = 3,
                                        .timeSigDenominator = 4,
                                        .octave = 1,
                                        .notes = keySteps({{2, 50}, {47, 30}, {7, 20}}),
                                        .rhythms = lengthSteps()},
                              TrackSpec{.description = "Strings",
                                        .startMeasure = 20,
                                        .endMeasure = 999,
                                        .tempo = 140,
                                        .patch = 40,
                                        .volume = 64,
                                        .channel = 3,
                                        .timeSigNumerator = 3,
                                        .timeSigDenominator = 4,
                                        .octave = 3,
                                        .notes = keySteps({{3, 60}, {44, 40}}),
                                        .rhythms = lengthSteps()},
                          });
}

std::set<Step> stepsOf(const WeightTable& table)
{
    std::set<Step> steps;
    for (std::size_t i = 0; i < table.count(); ++i)
        steps.emplace(table.at(i).from, table.at(i).to);
    return steps;
}

int codeOfTicks(std::uint32_t ticks)
{
    for (int code = 0; code < 6; ++code) {
        if (rhythmTicks(code) == ticks)
            return code;
    }
    return -1;
}

// The take's own steps, counted from its notes as the file holds them.
struct TakeSteps {
    std::map<Step, int> keys;
    std::map<Step, int> lengths;
};

TakeSteps countTake(const SmfTrack& track, unsigned octave)
{
    TakeSteps steps;
    for (std::size_t i = 1; i < track.notes.size(); ++i) {
        const SmfNote& a = track.notes[i - 1];
        const SmfNote& b = track.notes[i];
        ++steps.keys[{a.key - 12 * int(octave) - 12, b.key - 12 * int(octave) - 12}];
        ++steps.lengths[{codeOfTicks(a.lengthTicks), codeOfTicks(b.lengthTicks)}];
    }
    return steps;
}

std::uint32_t lastEndOf(const SmfTrack& track)
{
    return track.notes.back().startTick + track.notes.back().lengthTicks - 1;
}

// The learned weights: exactly the take's steps, each row's most frequent 99,
// and a step played more often never weighs less.
void expectWeightsOf(const WeightTable& table, const std::map<Step, int>& counts)
{
    std::map<Step, int> weights;
    std::map<int, int> rowMax;
    for (std::size_t i = 0; i < table.count(); ++i) {
        weights[{table.at(i).from, table.at(i).to}] = table.at(i).weight;
        rowMax[table.at(i).from] = std::max(rowMax[table.at(i).from], int(table.at(i).weight));
    }
    std::set<Step> taken;
    for (const auto& [step, count] : counts)
        taken.insert(step);
    ASSERT_EQ(stepsOf(table), taken);
    for (const auto& [row, most] : rowMax)
        EXPECT_EQ(most, 99) << "row " << row;
    for (const auto& [a, countA] : counts) {
        for (const auto& [b, countB] : counts) {
            if (a.first != b.first)
                continue;
            if (countA > countB) {
                EXPECT_GE(weights[a], weights[b]) << a.first << ">" << a.second << " and >" << b.second;
            } else if (countA == countB) {
                EXPECT_EQ(weights[a], weights[b]);
            }
        }
    }
}

TEST(LearnGeneratedTake, GivesBackTheTakesStepsAndTheSongsSettings)
{
    SongState song = longConditionalSong();
    std::stringstream out;
    ASSERT_TRUE(writeSongMidi(song, song.random, out));
    const std::string take = out.str();
    const SmfReadResult read = readSmf(take);
    ASSERT_TRUE(read.ok) << read.reason;

    const MeasureMap measures(read.file.metres, read.file.division);

    const LearnedSong learned = learnSongFromMidi(take);
    ASSERT_TRUE(learned.ok) << learned.reason;
    EXPECT_TRUE(learned.dropped.empty());
    ASSERT_EQ(learned.tracks.count(), song.tracks.count());
    for (std::size_t i = 0; i < song.tracks.count(); ++i) {
        const Track& original = song.tracks.at(i);
        const Track& back = learned.tracks.at(i);
        SCOPED_TRACE(original.descriptionText());
        EXPECT_EQ(back.descriptionText(), original.descriptionText());
        EXPECT_EQ(back.startMeasure, original.startMeasure);
        // The last note may ring past the track's end: the learned track ends
        // where that note ends, so a take of it plays at least as long.
        EXPECT_EQ(back.endMeasure,
                  std::min<std::uint64_t>(999, measures.measureAt(lastEndOf(read.file.tracks[i + 1]))));
        EXPECT_GE(back.endMeasure, original.endMeasure);
        EXPECT_EQ(back.channel, original.channel);
        EXPECT_EQ(back.patch, original.patch);
        EXPECT_EQ(back.tempo, original.tempo);
        EXPECT_EQ(back.timeSigNumerator, original.timeSigNumerator);
        EXPECT_EQ(back.timeSigDenominator, original.timeSigDenominator);
        EXPECT_EQ(back.octave, original.octave);
        EXPECT_EQ(back.volume, original.volume);

        // The file's chunk i + 1 is this track (the conductor comes first).
        const SmfTrack& chunk = read.file.tracks[i + 1];
        ASSERT_GT(chunk.notes.size(), 2500u);
        const TakeSteps steps = countTake(chunk, original.octave);
        expectWeightsOf(back.noteTable, steps.keys);
        expectWeightsOf(back.rhythmTable, steps.lengths);
        // So long a take plays every step the song allows.
        EXPECT_EQ(stepsOf(back.noteTable), stepsOf(original.noteTable));
        EXPECT_EQ(stepsOf(back.rhythmTable), stepsOf(original.rhythmTable));
    }
}

} // namespace
} // namespace stochord

namespace stochord {
namespace {

// Whole notes only, worked out by hand: a 3/4 measure is 360 ticks, a whole
// note 480, so the one note of a one-measure track rings to tick 480, inside
// measure 2; in 4/4 whole notes fill their measures exactly; 999 measures of
// 3/4 are 359,640 ticks, which 750 whole notes pass at 360,000, in what would
// be measure 1001 — but no track ends after measure 999.
TEST(LearnGeneratedTake, ATrackEndsInTheMeasureWhereItsLastNoteStops)
{
    struct Case {
        const char* name;
        std::uint16_t start, end;
        std::uint8_t numerator;
        int learnedEnd;
    };
    const Case cases[] = {
        {"one 3/4 measure of a whole note", 1, 1, 3, 2},
        {"three 4/4 measures of whole notes", 1, 3, 4, 3},
        {"999 measures of 3/4", 1, 999, 3, 999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SongState song =
            test::makeSong(SongMode::ModeConditional, {test::TrackSpec{.startMeasure = c.start,
                                                                       .endMeasure = c.end,
                                                                       .timeSigNumerator = c.numerator,
                                                                       .notes = {transition(24, 24, 10)},
                                                                       .rhythms = {transition(0, 0, 10)}}});
        SongState copy = song;
        std::stringstream out;
        ASSERT_TRUE(writeSongMidi(copy, copy.random, out));
        const LearnedSong learned = learnSongFromMidi(out.str());
        ASSERT_TRUE(learned.ok) << learned.reason;
        ASSERT_EQ(learned.tracks.count(), 1u);
        EXPECT_EQ(learned.tracks.at(0).startMeasure, c.start);
        EXPECT_EQ(learned.tracks.at(0).endMeasure, c.learnedEnd);
    }
}

} // namespace
} // namespace stochord
