/*
 * Checks a table that keeps its entries in ascending order of `from`, where entries with equal
 * froms form a run in the order they were added. The helpers number the additions through `to` and
 * read those numbers back in table order, so an expected list shows directly which addition went
 * where. A run is a half-open range of indices, first to one past the last, and an absent value
 * gives an empty one. Adding many entries at once is checked against adding them singly.
 */
#include "model/WeightTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace stochord {
namespace {

// `to` numbers the additions so the tests can see which entry went where.
WeightTable givenTableWithFroms(const std::vector<std::uint8_t>& froms)
{
    WeightTable table;
    // The number is a byte and can tell 256 additions apart; the lists passed in here have five
    // entries at most.
    std::uint8_t order = 0;
    for (auto from : froms)
        table.add({from, order++, 1});
    return table;
}

// For a table from the helper above, the result is the additions' numbers in sorted order.
std::vector<std::uint8_t> tosOf(const WeightTable& table)
{
    std::vector<std::uint8_t> tos;
    for (std::size_t i = 0; i < table.count(); ++i)
        tos.push_back(table.at(i).to);
    return tos;
}

TEST(WeightTableAdd, EqualFromsStayInInsertionOrderWithinAscendingRuns)
{
    // Given froms 5, 2, 5, 2 (added as #0..#3), when added,
    // then 2 (#1), 2 (#3), 5 (#0), 5 (#2).
    const WeightTable table = givenTableWithFroms({5, 2, 5, 2});

    EXPECT_EQ(tosOf(table), (std::vector<std::uint8_t>{1, 3, 0, 2}));
}

TEST(WeightTableAddAll, PlacesEntriesAsOneAddAfterAnotherWould)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> already;
        std::vector<std::uint8_t> added;
    };
    std::vector<std::uint8_t> descending;
    // Twelve entries for each from, falling from 255 to 6, so each new run belongs in front of all
    // earlier ones.
    for (int i = 0; i < 3000; ++i)
        descending.push_back(static_cast<std::uint8_t>(255 - i / 12));
    // In the second case the numbers must end in the order 6, 1, 3, 0, 4, 8, 2, 7, 5: added 2s, 5s
    // and 200s follow those already there.
    const Case cases[] = {
        {"descending with equal froms, onto nothing", {}, descending},
        {"equal froms land after those already there", {5, 2, 200}, {2, 5, 255, 0, 200, 5}},
        {"nothing added", {7, 3}, {}},
    };
    for (const auto& c : cases) {
        // `to` numbers the entries so the order within a run shows.
        WeightTable oneByOne;
        WeightTable atOnce;
        // In the case of 3000 entries this wraps round after 255. The twelve entries of a run have
        // successive numbers, so they still differ from each other.
        std::uint8_t number = 0;
        for (const std::uint8_t from : c.already) {
            oneByOne.add({from, number, 1});
            // Only the second call counts up, so both tables receive the same number for the same
            // entry.
            atOnce.add({from, number++, 1});
        }
        std::vector<WeightEntry> added;
        for (const std::uint8_t from : c.added) {
            oneByOne.add({from, number, 2});
            added.push_back({from, number++, 2});
        }

        atOnce.addAll(added);

        EXPECT_EQ(atOnce, oneByOne) << c.name;
    }
}

TEST(WeightTableAdd, ComparesFromAsUnsignedByte)
{
    const WeightTable table = givenTableWithFroms({255, 128, 0, 127});

    // As signed bytes 128 and 255 would be -128 and -1 and come first, giving 1, 0, 2, 3.
    EXPECT_EQ(tosOf(table), (std::vector<std::uint8_t>{2, 3, 1, 0}));
}

TEST(WeightTableAdd, RandomModeTableIsOneRunInInsertionOrder)
{
    WeightTable table;
    // The keys are deliberately unsorted: a table that also ordered by `to` would give 0, 3, 7,
    // 12, 48.
    const std::vector<std::uint8_t> keys = {12, 0, 48, 7, 3};
    for (auto key : keys)
        table.add({WeightEntry::kFromNone, key, 10});

    EXPECT_EQ(tosOf(table), keys);
    const stochord::Run run = table.run(WeightEntry::kFromNone);
    EXPECT_EQ(run.first, 0u);
    EXPECT_EQ(run.last, table.count());
}

TEST(WeightTableAdd, ConditionalNoteTableHoldsAll2401TransitionsAndCopiesThem)
{
    // Given every key-to-key transition, added run by run in reverse,
    NoteTable table;
    // Froms are added from 48 down, so each run is inserted in front of the earlier ones; 49 runs
    // of 49 make the 2401 entries.
    for (int from = 48; from >= 0; --from)
        for (int to = 0; to < 49; ++to)
            table.add({static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to), 1});

    // when copied, then the copy has all of them, each run whole and in order.
    const NoteTable copy = table;
    ASSERT_EQ(copy.count(), 2401u);
    for (std::uint8_t from = 0; from < 49; ++from) {
        const stochord::Run run = copy.run(from);
        // Run 0 starts at index 0, run 1 at 49 and run 48 at 2352. ASSERT stops at the first
        // mismatch instead of reporting thousands.
        ASSERT_EQ(run.first, from * 49u);
        ASSERT_EQ(run.size(), 49u);
        for (std::size_t i = run.first; i < run.last; ++i)
            ASSERT_EQ(copy.at(i).to, i - run.first);
    }
    EXPECT_EQ(copy, table);
}

TEST(WeightTableRun, FindsEachRunAndEmptyRunsForAbsentValues)
{
    const WeightTable table = givenTableWithFroms({3, 1, 3, 7, 3});
    // Sorted: 1, 3, 3, 3, 7.
    struct Case {
        std::uint8_t from;
        std::size_t first, last;
    };
    // An absent value gives an empty run at the place where its entry would go: 2 belongs between
    // the 1 at index 0 and the first 3 at index 1, hence 1, 1.
    const Case cases[] = {
        {0, 0, 0},  // below all: empty at the start
        {1, 0, 1},  //
        {2, 1, 1},  // between runs: empty
        {3, 1, 4},  //
        {7, 4, 5},  // the largest from ends at count()
        {8, 5, 5},  // above all: empty at count()
        {255, 5, 5} //
    };
    for (const auto& c : cases) {
        const stochord::Run run = table.run(c.from);
        EXPECT_EQ(run.first, c.first) << "from " << int(c.from);
        EXPECT_EQ(run.last, c.last) << "from " << int(c.from);
    }
    EXPECT_TRUE(table.run(2).empty());
}

TEST(WeightTableRun, EmptyTableHasOnlyEmptyRuns)
{
    const WeightTable table;

    EXPECT_TRUE(table.run(0).empty());
    // 255 is the largest from, so finding the end of its run by searching for from + 1 in a byte
    // would wrap round to 0.
    EXPECT_TRUE(table.run(255).empty());
    EXPECT_EQ(table.run(255).last, 0u);
}

TEST(WeightTableRemove, LaterEntriesMoveDownAndOrderIsKept)
{
    WeightTable table = givenTableWithFroms({1, 2, 2, 3});

    // Index 1 holds the first of the two 2s, so addition #1 goes and #2 stays.
    table.removeAt(1);

    EXPECT_EQ(tosOf(table), (std::vector<std::uint8_t>{0, 2, 3}));
    // The new 2 still finds its run after the removal, landing behind #2 and before the 3.
    table.add({2, 9, 1});
    EXPECT_EQ(tosOf(table), (std::vector<std::uint8_t>{0, 2, 9, 3}));
}

TEST(WeightTableBadIndex, AtAndRemoveAtPastTheEndAreHarmless)
{
    WeightTable table = givenTableWithFroms({4, 4});

    // With two entries, index 2 is the first one past the end.
    table.removeAt(2);
    table.removeAt(1000);

    EXPECT_EQ(table.count(), 2u);
    EXPECT_EQ(table.at(2), WeightEntry{});
    // This is the largest index there is; a bounds check that added one to it would wrap to 0 and
    // let it through.
    EXPECT_EQ(table.at(static_cast<std::size_t>(-1)), WeightEntry{});
}

TEST(WeightTableClear, EmptiesTheTableForReuse)
{
    WeightTable table = givenTableWithFroms({9, 8, 7});

    table.clear();
    table.add({5, 1, 1});

    EXPECT_EQ(table.count(), 1u);
    EXPECT_EQ(table.at(0), (WeightEntry{5, 1, 1}));
}

} // namespace
} // namespace stochord
