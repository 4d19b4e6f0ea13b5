/*
 * Checks the statistics of a take, its drawn keys and lengths set against the weights of the
 * song's tables, by counting the same notes a second way. Random songs go through the writer and
 * the reader, and each track's rows are compared with counts made here straight from the notes and
 * tables. Small takes built by hand then pin exact shares, report lines and the handling of notes
 * that fit no table value. The last test feeds the writer's output directly into the counter and
 * expects the same report as for the take read back. Keys are relative to the track's octave
 * throughout, and lengths are table codes, not ticks.
 */
#include "take/TakeStats.h"
#include "generator/SongWriter.h"
#include "midi/SmfEventStream.h"
#include "take/TakeReader.h"
#include "tests/take/RandomSongs.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>

namespace stochord {
namespace {

using Pair = std::pair<int, int>;

struct Counted {
    std::map<Pair, std::uint64_t> keys; // (from, to) with from 255 in random mode
    // Uses the same pairs as the keys, with length codes in place of keys.
    std::map<Pair, std::uint64_t> lengths;
};

// Each code halves the length before it, from 480 ticks at code 0 to 15 at code 5, so a quarter of
// 120 ticks is code 2. Another length makes at() throw, which fails the test instead of counting a
// wrong code.
int lengthCode(std::uint32_t ticks)
{
    const std::map<std::uint32_t, int> codes{{480, 0}, {240, 1}, {120, 2}, {60, 3}, {30, 4}, {15, 5}};
    return codes.at(ticks);
}

// Counted here from the notes, the plain way.
Counted countNotes(const TakeTrack& take, const Track& track, bool conditional)
{
    Counted counted;
    // Key 0 of octave 2 sounds as MIDI 12 * 2 + 12 = 36, so a note of MIDI 40 is key 4 there.
    const int offset = 12 * track.octave + 12;
    for (std::size_t n = 0; n < take.notes.size(); ++n) {
        const int key = take.notes[n].key - offset;
        const int length = lengthCode(take.notes[n].lengthTicks);
        if (!conditional) {
            ++counted.keys[{255, key}];
            ++counted.lengths[{255, length}];
        } else if (n > 0) {
            // A transition needs a note before it, so the first note counts for nothing here and n
            // notes give n - 1 transitions. In random mode all n count.
            ++counted.keys[{take.notes[n - 1].key - offset, key}];
            ++counted.lengths[{lengthCode(take.notes[n - 1].lengthTicks), length}];
        }
    }
    return counted;
}

// Entries that land on the same pair add up. In random mode the from value is replaced by 255, the
// one countNotes uses, so that both maps can be looked up with the same pair.
std::map<Pair, std::uint64_t> weightsOf(const WeightTable& table, bool conditional)
{
    std::map<Pair, std::uint64_t> weights;
    for (const WeightEntry& entry : table.entries())
        weights[{conditional ? entry.from : 255, entry.to}] += entry.weight;
    return weights;
}

// Compares in both directions: each row must carry the expected weight and count, and each
// expected pair must have a row. The row loop alone would pass on an empty list.
void expectRowsMatch(const std::vector<WeightedCount>& rows, const std::map<Pair, std::uint64_t>& weights,
                     const std::map<Pair, std::uint64_t>& drawn, const std::string& what)
{
    // Shares are taken among the pairs with the same from value, not over the whole table. Weights
    // 1 and 3 out of key 0 give 25 % and 75 %, whatever key 4 weighs.
    std::map<int, std::uint64_t> weightTotals;
    std::map<int, std::uint64_t> drawnTotals;
    for (const auto& [pair, weight] : weights)
        weightTotals[pair.first] += weight;
    for (const auto& [pair, count] : drawn)
        drawnTotals[pair.first] += count;

    std::map<Pair, bool> seen;
    for (const WeightedCount& row : rows) {
        const Pair pair{row.from, row.to};
        seen[pair] = true;
        // A row may come from one side alone: a value with a weight that was never drawn, or one
        // drawn without a weight. The absent side counts as 0.
        const auto weight = weights.count(pair) ? weights.at(pair) : 0;
        const auto count = drawn.count(pair) ? drawn.at(pair) : 0;
        EXPECT_EQ(row.weight, weight) << what;
        EXPECT_EQ(row.drawn, count) << what;
        // With a total of 0 the expected share would be 0 / 0, so it is compared only where there
        // is something to divide by. The lookup adds a 0 for a from value not yet in the map.
        if (weightTotals[row.from] > 0) {
            EXPECT_DOUBLE_EQ(row.weightShare, double(weight) / double(weightTotals[row.from])) << what;
        }
        if (drawnTotals[row.from] > 0) {
            EXPECT_DOUBLE_EQ(row.drawnShare, double(count) / double(drawnTotals[row.from])) << what;
        }
    }
    for (const auto& [pair, weight] : weights)
        EXPECT_TRUE(seen.count(pair)) << what << ": weighted value missing";
    for (const auto& [pair, count] : drawn)
        EXPECT_TRUE(seen.count(pair)) << what << ": drawn value missing";
}

TEST(TakeStats, WeightsAndDrawsAgreeWithCountsOfTheNotes_BothModes)
{
    for (const SongMode mode : {SongMode::ModeRandom, SongMode::ModeConditional}) {
        const bool conditional = mode == SongMode::ModeConditional;
        for (std::uint32_t seed = 1; seed <= 40; ++seed) {
            const SongState song = test::randomSong(mode, seed);
            // One seed makes both the song and its draws, so the seed in a failure message is
            // enough to repeat the case.
            const TakeReadResult read = readTake(firstGenerateMidi(song, seed));
            ASSERT_TRUE(read.ok);
            for (std::size_t t = 0; t < song.tracks.count(); ++t) {
                const Track& track = song.tracks.at(t);
                const TrackStats stats = trackStats(track, read.take.tracks[t], conditional);
                const Counted counted = countNotes(read.take.tracks[t], track, conditional);
                const std::string what =
                    "mode " + std::to_string(int(mode)) + " seed " + std::to_string(seed);
                EXPECT_EQ(stats.notes, read.take.tracks[t].notes.size()) << what;
                // The notes come from the track's own tables, so each must lead back to a key and
                // a length.
                EXPECT_EQ(stats.unmatched, 0u) << what;
                expectRowsMatch(stats.keys, weightsOf(track.noteTable, conditional), counted.keys,
                                what + " keys");
                expectRowsMatch(stats.lengths, weightsOf(track.rhythmTable, conditional), counted.lengths,
                                what + " lengths");
            }
        }
    }
}

TEST(TakeStats, ALongRandomTakeDrawsCloseToItsWeights)
{
    SongState song;
    song.mode = SongMode::ModeRandom;
    Track track;
    track.startMeasure = 1;
    // Length code 4 is 30 ticks, 16 notes to a measure of 480, so 400 measures draw 6400 notes.
    track.endMeasure = 400;
    track.noteTable.add({WeightEntry::kFromNone, 0, 30});
    track.noteTable.add({WeightEntry::kFromNone, 7, 10});
    track.rhythmTable.add({WeightEntry::kFromNone, 4, 1});
    song.tracks.insert(track);
    const TakeReadResult read = readTake(firstGenerateMidi(song, 0));
    ASSERT_TRUE(read.ok);
    const TrackStats stats = trackStats(track, read.take.tracks[0], false);
    ASSERT_EQ(stats.keys.size(), 2u);
    EXPECT_EQ(stats.notes, 400u * 16u);
    // Key 0 weighs 30 of 30 + 10.
    EXPECT_DOUBLE_EQ(stats.keys[0].weightShare, 0.75);
    // Over 6400 draws a share of 0.75 has a standard deviation of about 0.0054, so 0.03 leaves
    // more than five of them on either side, and the fixed seed keeps the result from varying
    // between runs.
    EXPECT_NEAR(stats.keys[0].drawnShare, 0.75, 0.03);
    EXPECT_EQ(stats.keys[0].drawn + stats.keys[1].drawn, stats.notes);
}

// Five quarter notes on keys 0, 4, 0, 4, 0 of a conditional track whose table
// weighs 0 -> 0 at 1, 0 -> 4 at 3 and 4 -> 0 at 2; counted by hand: 0 -> 4
// twice and 4 -> 0 twice, so row 0 drew 4 every time, against a weight share of 75 %.
struct HandCounted {
    SongState song;
    Take take;
    HandCounted()
    {
        song.mode = SongMode::ModeConditional;
        Track track;
        track.octave = 2; // key 0 is MIDI 36
        track.noteTable.add({0, 0, 1});
        track.noteTable.add({0, 4, 3});
        track.noteTable.add({4, 0, 2});
        // One length only, quarter to quarter, so the length row has a share of 100 % whatever its
        // weight.
        track.rhythmTable.add({2, 2, 5});
        song.tracks.insert(track);
        TakeTrack notes;
        // The start tick is worked out from the notes already in the list, before the new one
        // joins it: 0, 120, 240, 360, 480.
        for (const int key : {36, 40, 36, 40, 36})
            notes.notes.push_back({static_cast<std::uint32_t>(notes.notes.size() * 120), 120,
                                   static_cast<std::uint8_t>(key), 80});
        take.tracks = {notes};
        take.number = 3;
        take.draws = 17;
    }
};

TEST(TakeStats, AHandCountedConditionalTake)
{
    const HandCounted hand;
    const TrackStats stats = trackStats(hand.song.tracks.at(0), hand.take.tracks[0], true);
    // The three weighted pairs all get a row, 0 -> 0 too although it was not drawn. Asserted,
    // since the rows are indexed below.
    ASSERT_EQ(stats.keys.size(), 3u);
    const auto expectRow = [](const WeightedCount& row, int from, int to, std::uint64_t weight,
                              double weightShare, std::uint64_t drawn, double drawnShare) {
        EXPECT_EQ(row.from, from);
        EXPECT_EQ(row.to, to);
        EXPECT_EQ(row.weight, weight);
        EXPECT_DOUBLE_EQ(row.weightShare, weightShare);
        EXPECT_EQ(row.drawn, drawn);
        EXPECT_DOUBLE_EQ(row.drawnShare, drawnShare);
    };
    expectRow(stats.keys[0], 0, 0, 1, 0.25, 0, 0.0);
    expectRow(stats.keys[1], 0, 4, 3, 0.75, 2, 1.0);
    expectRow(stats.keys[2], 4, 0, 2, 1.0, 2, 1.0);
    ASSERT_EQ(stats.lengths.size(), 1u);
    // Five notes make four steps from one length to the next.
    expectRow(stats.lengths[0], 2, 2, 5, 1.0, 4, 1.0);
    EXPECT_EQ(stats.notes, 5u);

    // The text report puts each share in its own column: weight share, drawn, drawn share.
    const std::string text = statsText(hand.song, hand.take);
    // Searching backwards from position 0 can match only at the start, so this tests that the text
    // begins with the heading.
    EXPECT_EQ(text.rfind("take 3, --draws 17, conditional mode\n", 0), 0u) << text;
    // Whole lines with their spacing and line end are looked for, so a shifted column fails as
    // well as a wrong number. MIDI 36 is named C3 in the report and MIDI 40 E3.
    for (const char* line : {
             "  keys (from -> to)               weight share     drawn   drawn share\n",
             "    C3 -> C3                            25.00%         0         0.00%\n",
             "    C3 -> E3                            75.00%         2       100.00%\n",
             "    E3 -> C3                           100.00%         2       100.00%\n",
             "    quarter -> quarter                 100.00%         4       100.00%\n",
         })
        EXPECT_NE(text.find(line), std::string::npos) << "missing line:\n" << line << "in:\n" << text;
}

TEST(TakeStats, KeysTheFileHadToCutDownAreCountedApart)
{
    Track track;
    track.octave = 9; // key 0 sounds as MIDI 120; key 10 would be 130, written as 127
    TakeTrack take;
    // Only the first note can be counted: MIDI 120 is key 0 with a length of 120 ticks. The second
    // sits at the top of the MIDI range and the third has the key but no usable length.
    take.notes = {{0, 120, 120, 80}, {120, 120, 127, 80}, {240, 7, 120, 80}};
    const TrackStats stats = trackStats(track, take, false);
    EXPECT_EQ(stats.notes, 3u);
    EXPECT_EQ(stats.unmatched, 2u) << "127 may stand for any key above it; 7 ticks is no length";
    // The track's tables are empty, so this row exists because of the draw alone.
    ASSERT_EQ(stats.keys.size(), 1u);
    EXPECT_EQ(stats.keys[0].to, 0);
    EXPECT_EQ(stats.keys[0].drawn, 1u);
}

// In the conditional mode a note that matches no table value breaks the
// chain: neither the step into it nor the step out of it is a transition.
TEST(TakeStats, AnUnmatchedNoteBreaksTheConditionalChain)
{
    Track track;
    track.octave = 2; // key 0 is MIDI 36
    TakeTrack take;
    // keys 0, 0, then a note of 7 ticks (no length), then 0, 0
    take.notes = {
        {0, 120, 36, 80}, {120, 120, 36, 80}, {240, 7, 36, 80}, {247, 120, 36, 80}, {367, 120, 36, 80}};
    // Of the four steps between the five notes, the two that touch the 7-tick note drop out and
    // the first and last remain.
    const TrackStats stats = trackStats(track, take, true);
    // The odd note is counted once, although two steps are lost to it.
    EXPECT_EQ(stats.unmatched, 1u);
    ASSERT_EQ(stats.keys.size(), 1u);
    EXPECT_EQ(stats.keys[0].from, 0);
    EXPECT_EQ(stats.keys[0].to, 0);
    EXPECT_EQ(stats.keys[0].drawn, 2u) << "0 -> 0 before the odd note and after it, never across it";
}

// Counts in the report read as words: one note is "1 note", and a lone note
// that matches no table value "matches".
TEST(TakeStats, CountsReadAsWords)
{
    const struct {
        std::uint64_t notes;
        const char* text;
    } counts[] = {{0, "0 notes"}, {1, "1 note"}, {2, "2 notes"}, {16, "16 notes"}};
    // Only 1 takes the singular; 0 reads as a plural.
    for (const auto& c : counts)
        EXPECT_EQ(noteCountText(c.notes), c.text);

    SongState song;
    song.mode = SongMode::ModeRandom;
    Track track;
    track.noteTable.add({WeightEntry::kFromNone, 0, 10});
    track.rhythmTable.add({WeightEntry::kFromNone, 2, 10});
    song.tracks.insert(track);
    Take take;
    take.tracks = {TakeTrack{}};
    take.tracks[0].notes = {{0, 7, 36, 80}}; // 7 ticks is no length
    const std::string one = statsText(song, take);
    // The comma before and the line end after make the match exact: "1 note" would otherwise also
    // be found inside "1 notes" or "11 note".
    EXPECT_NE(one.find(", 1 note\n"), std::string::npos) << one;
    EXPECT_NE(one.find("  1 note matches no key or length of the tables\n"), std::string::npos) << one;
    // A second note without a valid length turns both the noun and the verb to the plural.
    take.tracks[0].notes.push_back({120, 7, 36, 80});
    const std::string two = statsText(song, take);
    EXPECT_NE(two.find(", 2 notes\n"), std::string::npos) << two;
    EXPECT_NE(two.find("  2 notes match no key or length of the tables\n"), std::string::npos) << two;
}

// stats counts a take as the writer streams it, never holding it: the same
// report, to the byte, as counting the take read back whole. The long song's
// chunks pass the writer's hold limit, so it goes back to fill in lengths.
TEST(TakeStats, CountedAsWrittenIsTheReportOfTheWholeTake)
{
    SongState longSong;
    longSong.mode = SongMode::ModeRandom;
    Track busy;
    busy.startMeasure = 1;
    busy.endMeasure = 999;
    busy.timeSigNumerator = 32; // some 1.5 MB of notes
    busy.noteTable.add({WeightEntry::kFromNone, 0, 3});
    busy.noteTable.add({WeightEntry::kFromNone, 12, 1});
    // Length code 5 is 15 ticks, eight to a quarter, so 999 measures of 32 quarters hold 255 744
    // notes.
    busy.rhythmTable.add({WeightEntry::kFromNone, 5, 1});
    longSong.tracks.insert(busy);
    std::vector<SongState> songs{longSong};
    for (const SongMode mode : {SongMode::ModeRandom, SongMode::ModeConditional})
        for (std::uint32_t seed = 1; seed <= 20; ++seed)
            songs.push_back(test::randomSong(mode, seed));
    for (std::size_t s = 0; s < songs.size(); ++s) {
        const SongState& song = songs[s];
        // The song's index is the seed of its draws. The streamed write below must use the same
        // one, or the two reports would count different notes.
        const std::string midi = firstGenerateMidi(song, static_cast<std::uint32_t>(s));
        TakeReadResult read = readTake(midi);
        ASSERT_TRUE(read.ok) << "song " << s;
        // The report below is made for take 1, and the number appears in its heading, so the take
        // read back needs the same.
        read.take.number = 1;
        // The report, the counter and the stream gather state as they go, so each format gets new
        // ones and a new write of the song.
        for (const bool json : {false, true}) {
            StatsReport report(song, 1, 0, json);
            // The callback holds a reference to the report, which is declared first and so
            // outlives the counter.
            TakeCountListener counter(song.tracks, [&report](std::size_t track, const TakeCounts& counts) {
                report.addTrack(track, counts);
            });
            // The bytes go from the writer through the ostream and its buffer to the event stream,
            // which passes events to the counter, which in turn hands each track's counts to the
            // report.
            SmfEventStream stream(counter, SmfEventStream::Start::FileHeader);
            SmfEventStreamBuf buffer(stream);
            std::ostream out(&buffer);
            ASSERT_TRUE(writeFirstGenerateMidi(song, static_cast<unsigned>(s), out));
            EXPECT_FALSE(stream.broken()) << stream.problem();
            EXPECT_TRUE(stream.betweenChunks()) << "song " << s;
            // Asked for only after the write, when the callback has delivered the counts of the
            // tracks.
            EXPECT_EQ(report.finish(), json ? statsJson(song, read.take) : statsText(song, read.take))
                << "song " << s << (json ? " as JSON" : "");
        }
    }
}

} // namespace
} // namespace stochord
