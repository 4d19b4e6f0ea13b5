// The take history: newest last, within its memory budget, the oldest going
// first, each take counted at its real size.
#include "take/TakeHistory.h"

#include "generator/SongWriter.h"
#include "tests/support/core/FourTrackSong.h"

#include <gtest/gtest.h>

namespace stochord {
namespace {

// The text stands in for MIDI data by its size alone. draws follows from the number, so a test can
// tell that a record it finds is the one it asked for.
TakeRecord recordOf(unsigned number, std::size_t midiBytes)
{
    TakeRecord record;
    record.number = number;
    record.draws = number * 10;
    record.midi.assign(midiBytes, 'x');
    return record;
}

// Lists the kept takes from position 0, the oldest, so one comparison checks both which are left
// and their order.
std::vector<unsigned> numbers(const TakeHistory& history)
{
    std::vector<unsigned> kept;
    for (std::size_t i = 0; i < history.size(); ++i)
        kept.push_back(history.at(i).number);
    return kept;
}

TEST(TakeHistory, OverTheBudget_TheOldestGoFirst_AndTheNewestAlwaysStays)
{
    // Measures a record instead of assuming its size, as it is larger than its MIDI bytes. Three
    // and a half records hold three takes but not a fourth, so adding five drops takes 1 and 2.
    const std::size_t each = recordOf(0, 100'000).memoryBytes();
    TakeHistory history(3 * each + each / 2); // room for three
    for (unsigned n = 1; n <= 5; ++n) {
        history.add(recordOf(n, 100'000));
        EXPECT_EQ(history.current()->number, n) << "a new take becomes current";
    }
    EXPECT_EQ(numbers(history), (std::vector<unsigned>{3, 4, 5}));
    EXPECT_EQ(history.evicted(), 2u);
    EXPECT_LE(history.memoryBytes(), history.budget());
    EXPECT_EQ(history.find(2), nullptr);
    ASSERT_NE(history.find(4), nullptr);
    EXPECT_EQ(history.find(4)->draws, 40u);

    // A take bigger than the whole budget is kept alone.
    history.add(recordOf(6, 600'000));
    EXPECT_EQ(numbers(history), (std::vector<unsigned>{6}));
    EXPECT_GT(history.memoryBytes(), history.budget());
    // ...and goes as soon as a newer one comes.
    history.add(recordOf(7, 100'000));
    EXPECT_EQ(numbers(history), (std::vector<unsigned>{7}));
}

// Steps are relative to the current take; select takes a position counted from 0, so with four
// takes 3 is the last and 4 is refused.
TEST(TakeHistory, StepAndSelect_MoveTheCurrentTakeWithinTheKeptOnes)
{
    TakeHistory history;
    EXPECT_EQ(history.current(), nullptr);
    EXPECT_FALSE(history.step(-1));
    for (unsigned n = 1; n <= 4; ++n)
        history.add(recordOf(n, 10));
    EXPECT_FALSE(history.step(1)) << "nothing after the newest";
    EXPECT_TRUE(history.step(-2));
    EXPECT_EQ(history.current()->number, 2u);
    // From take 2 only one step back is left. The move is refused as a whole and does not stop at
    // take 1.
    EXPECT_FALSE(history.step(-2)) << "nothing before the oldest";
    EXPECT_EQ(history.current()->number, 2u) << "a refused step stays";
    EXPECT_TRUE(history.select(0));
    EXPECT_EQ(history.currentPosition(), std::optional<std::size_t>(0));
    EXPECT_FALSE(history.select(4));
    // The current take is the oldest here, so this shows that add moves it to the end from
    // elsewhere too.
    history.add(recordOf(5, 10));
    EXPECT_EQ(history.current()->number, 5u) << "a new take is current wherever one stood";
}

TEST(TakeHistory, ARecordCountsItsBytesAndTablesAsAllocated_AndTheDefaultBudgetHoldsAHundredTakes)
{
    const SongState song = test::fourTrackSong(SongMode::ModeConditional);
    TakeRecord record;
    record.midi = firstGenerateMidi(song, 0);
    record.tracks = song.tracks;
    const std::size_t bytes = record.memoryBytes();
    // A lower bound, as the size of the allocations beyond the MIDI bytes and the tracks
    // themselves is not fixed.
    EXPECT_GE(bytes, record.midi.size() + song.tracks.count() * sizeof(Track));

    // Makes a small text with a megabyte reserved: the assignment is meant to reuse that room, and
    // the move below hands the same buffer to the record. Copying it instead would usually leave
    // the spare room behind and test nothing.
    std::string grown;
    grown.reserve(1 << 20);
    grown = record.midi;
    TakeHistory history;
    TakeRecord big = record;
    big.midi = std::move(grown);
    EXPECT_LT(history.add(std::move(big)).memoryBytes(), std::size_t{1} << 20)
        << "room a string grew into is given back before it is counted";

    // The record added above is the first, so the 149 added here make 150.
    for (unsigned n = 2; n <= 150; ++n) {
        TakeRecord next = record;
        next.number = n;
        history.add(std::move(next));
    }
    EXPECT_EQ(history.size(), 150u);
    EXPECT_EQ(history.evicted(), 0u);
}

} // namespace
} // namespace stochord
