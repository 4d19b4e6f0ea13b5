/*
 * Checks WeightIndex against walkDraw and walkChoice, which make the same weighted choice by
 * adding up weights from the first candidate. The index may spend bytes on lookups up to a budget
 * and searches the runs that do not fit; either way its choice and its number of random calls must
 * equal the walk's. Both sides therefore start from equal random sources and are compared in
 * result and in state. The other tests pin the size of the lookups, the empty table and the table
 * that holds a choice for every random value.
 */
#include "generator/WeightIndex.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

namespace stochord {
namespace {

std::uint8_t walkChoice(const WeightTable& table, std::size_t first, std::size_t last, std::uint16_t total,
                        std::uint16_t value);

// The draw as a walk through the table from its start: the meaning the index
// must keep, choice for choice and call for call.
std::optional<std::uint8_t> walkDraw(const WeightTable& table, bool conditional, std::uint16_t current,
                                     RandomSource& random)
{
    std::size_t first = 0;
    std::size_t last = table.count();
    if (conditional) {
        // Relies on the table listing its entries in ascending `from`: the first loop skips the
        // smaller ones and the second takes the equal ones. If no entry has `from` equal to
        // current, first == last and the total stays 0.
        while (first < table.count() && table.at(first).from < current)
            ++first;
        last = first;
        while (last < table.count() && table.at(last).from == current)
            ++last;
    }
    std::uint16_t total = 0;
    // The cast wraps the total at 65536 on purpose, so weights adding up to 65537 count as 1.
    for (std::size_t i = first; i < last; ++i)
        total = static_cast<std::uint16_t>(total + table.at(i).weight);
    // Must come before Next(): an empty run or a total wrapped to 0 costs no random call, and
    // walkChoice would divide by zero.
    if (total == 0)
        return std::nullopt;
    return walkChoice(table, first, last, total, random.Next());
}

// The walk's choice among entries [first, last) of 16-bit total `total` for
// one random value.
std::uint8_t walkChoice(const WeightTable& table, std::size_t first, std::size_t last, std::uint16_t total,
                        std::uint16_t value)
{
    // The threshold lies in 1..total, so an entry of weight 0 is never chosen. Weights 3 and 4
    // total 7: value 9 gives 9 % 7 + 1 = 3 and the first entry, value 10 gives 4 and the second.
    const unsigned threshold = value % total + 1u;
    // Wider than 16 bits, unlike the total. The true sum is never below the wrapped total, so the
    // loop finds an entry before it runs out.
    unsigned sum = 0;
    for (std::size_t i = first; i < last; ++i) {
        sum += table.at(i).weight;
        if (sum >= threshold)
            return table.at(i).to;
    }
    ADD_FAILURE() << "the walk ran past its candidates";
    return 0;
}

// Adds its entries in no order of `from`. Both limits must stay within 255, because the numbers
// are cast to 8 bits.
WeightTable randomTable(std::mt19937& gen, std::size_t entries, int maxFrom, int maxWeight)
{
    WeightTable table;
    std::uniform_int_distribution<int> from(0, maxFrom);
    std::uniform_int_distribution<int> to(0, 48);
    std::uniform_int_distribution<int> weight(0, maxWeight);
    // The items of a braced list are evaluated left to right, so each entry takes its three
    // numbers from gen in a fixed order.
    for (std::size_t i = 0; i < entries; ++i)
        table.add({static_cast<std::uint8_t>(from(gen)), static_cast<std::uint8_t>(to(gen)),
                   static_cast<std::uint8_t>(weight(gen))});
    return table;
}

TEST(WeightIndex, Draw_ChoosesWhatTheWalkFromTheTableStartChooses)
{
    struct Case {
        const char* name;
        std::size_t entries;
        int maxFrom;
        int maxWeight;
        bool conditional;
    };
    // In the fifth case 2401 weights averaging about 127 add up to some 306000, well past 16 bits.
    // The last case has only four values of `from`, so each run holds about 750 entries and passes
    // 65535 too.
    const Case cases[] = {
        {"random mode, dialog weights", 49, 0, 99, false},
        {"random mode, zero weights among them", 49, 0, 2, false},
        {"conditional, full 49 x 49", 2401, 48, 99, true},
        {"conditional, sparse runs with gaps", 300, 200, 5, true},
        {"random mode, total past 65535", 2401, 0, 255, false},
        {"conditional, runs past 65535", 3000, 3, 255, true},
    };
    // Every run looked up, none (every run searched), and a budget that
    // leaves some runs to each.
    const std::size_t budgets[] = {WeightIndex::kUnlimited, 0, 3000};
    // One generator serves all cases in turn, so a case added in the middle changes the tables and
    // draws of those after it.
    std::mt19937 gen(12345);
    for (const auto& c : cases) {
        const WeightTable table = randomTable(gen, c.entries, c.maxFrom, c.maxWeight);
        for (const std::size_t budget : budgets) {
            const WeightIndex index(table, c.conditional, budget);
            EXPECT_LE(index.lookupBytes(), budget) << c.name;
            RandomSource viaIndex;
            RandomSource viaWalk;
            // Goes past 255, the largest `from` an entry can hold, so some draws ask for a run
            // that cannot exist. In random mode the walk ignores this value.
            std::uniform_int_distribution<int> current(0, 260);
            for (int draw = 0; draw < 2000; ++draw) {
                const auto value = static_cast<std::uint16_t>(current(gen));
                ASSERT_EQ(index.draw(value, viaIndex), walkDraw(table, c.conditional, value, viaWalk))
                    << c.name << ", budget " << budget << ", draw " << draw << " from " << value;
                // Two equal choices could hide an extra or missing random call; equal states rule
                // that out.
                ASSERT_EQ(viaIndex.state(), viaWalk.state()) << c.name;
            }
        }
    }
}

// A lookup holds one byte per threshold the random source can reach: the
// run's 16-bit total, at most 32768.
TEST(WeightIndex, Lookups_TakeOneBytePerReachableThreshold)
{
    struct Case {
        const char* name;
        std::vector<WeightEntry> entries;
        bool conditional;
        std::size_t budget;
        std::size_t bytes;
    };
    const std::uint8_t none = WeightEntry::kFromNone;
    // `count` entries of weight 255, then one of weight `last` (if not 0).
    const auto heavy = [](std::size_t count, std::uint8_t last) {
        std::vector<WeightEntry> entries(count, WeightEntry{WeightEntry::kFromNone, 1, 255});
        if (last != 0)
            entries.push_back({WeightEntry::kFromNone, 2, last});
        return entries;
    };
    // The bytes are the sum of the run totals: 3 + 4 = 7, and 7 + 10 = 17. A budget of 5 takes the
    // run of 3 and has 2 left, too few for the run of 10. 200 x 255 = 51000 is cut to 32768, as
    // random values end at 32767 and the threshold is at most one more. 257 x 255 is 65535, so a
    // last weight of 1 wraps the total to 0 and a last weight of 2 to 1.
    const Case cases[] = {
        {"random mode, total 7", {{none, 1, 3}, {none, 2, 4}}, false, WeightIndex::kUnlimited, 7},
        {"two runs", {{0, 1, 3}, {0, 2, 4}, {5, 3, 10}}, true, WeightIndex::kUnlimited, 17},
        {"a run past the budget is searched", {{0, 1, 3}, {5, 3, 10}}, true, 5, 3},
        {"a run exactly as large as the budget left fits", {{0, 1, 3}, {5, 3, 10}}, true, 13, 13},
        {"nothing fits", {{none, 1, 3}}, false, 2, 0},
        {"a zero total needs none", {{none, 1, 0}}, false, WeightIndex::kUnlimited, 0},
        {"a total past 32767 stops at 32768", heavy(200, 0), false, WeightIndex::kUnlimited, 32768},
        {"a total of 65536 is 0 in 16 bits", heavy(257, 1), false, WeightIndex::kUnlimited, 0},
        {"a total of 65537 is 1", heavy(257, 2), false, WeightIndex::kUnlimited, 1},
    };
    for (const auto& c : cases) {
        WeightTable table;
        for (const auto& entry : c.entries)
            table.add(entry);
        EXPECT_EQ(WeightIndex(table, c.conditional, c.budget).lookupBytes(), c.bytes) << c.name;
    }
}

TEST(WeightIndex, Draw_EmptyTableGivesNoValueWithoutARandomCall)
{
    const WeightTable empty;
    RandomSource random;

    EXPECT_EQ(WeightIndex(empty, false).draw(0, random), std::nullopt);
    EXPECT_EQ(WeightIndex(empty, true).draw(0, random), std::nullopt);
    EXPECT_EQ(random.state(), RandomSource::kStartState);
}

// Random mode's table of every random value's choice gives what the walk
// gives for that value; an index without a lookup to fill it from says so.
TEST(WeightIndex, ValueTable_HoldsTheWalksChoiceForEveryRandomValue)
{
    const std::uint8_t none = WeightEntry::kFromNone;
    const auto heavy = [](std::size_t count, std::uint8_t last) {
        std::vector<WeightEntry> entries;
        // Neighbours get different `to` values, so a choice that is off by one entry shows up. The
        // last entry's 60 lies outside 0..48 and cannot be mistaken for another.
        for (std::size_t i = 0; i < count; ++i)
            entries.push_back({WeightEntry::kFromNone, static_cast<std::uint8_t>(i % 49), 255});
        if (last != 0)
            entries.push_back({WeightEntry::kFromNone, 60, last});
        return entries;
    };
    struct Case {
        const char* name;
        std::vector<WeightEntry> entries;
        bool conditional;
        std::size_t budget;
        bool filled;
    };
    // The choices repeat with the total as their period. A total of 7 fits 4681 times into 32768
    // values with one left over, 64 x 255 + 64 = 16384 fits exactly twice, and 128 x 255 + 127 =
    // 32767 leaves one value that starts again at threshold 1.
    const Case cases[] = {
        {"total 7: the lookup repeats", {{none, 1, 3}, {none, 2, 4}}, false, WeightIndex::kUnlimited, true},
        {"one entry", {{none, 9, 1}}, false, WeightIndex::kUnlimited, true},
        {"zero weights among them",
         {{none, 1, 0}, {none, 2, 5}, {none, 3, 0}, {none, 4, 2}},
         false,
         WeightIndex::kUnlimited,
         true},
        {"total 16384: twice over", heavy(64, 64), false, WeightIndex::kUnlimited, true},
        {"total 32767", heavy(128, 127), false, WeightIndex::kUnlimited, true},
        {"total past 32767: the lookup is the table", heavy(200, 0), false, WeightIndex::kUnlimited, true},
        {"total 65537 is 1 in 16 bits", heavy(257, 2), false, WeightIndex::kUnlimited, true},
        {"a zero total has no choice", {{none, 1, 0}}, false, WeightIndex::kUnlimited, false},
        {"no lookup within the budget", {{none, 1, 3}, {none, 2, 4}}, false, 2, false},
        {"conditional mode", {{0, 1, 3}, {0, 2, 4}}, true, WeightIndex::kUnlimited, false},
    };
    for (const auto& c : cases) {
        WeightTable table;
        for (const auto& entry : c.entries)
            table.add(entry);
        const WeightIndex index(table, c.conditional, c.budget);
        // 0xEE is 238, a `to` that no case uses, so a slot left unwritten is noticed.
        std::vector<std::uint8_t> values(WeightIndex::kRandomValues, 0xEE);
        ASSERT_EQ(index.fillValueTable(values.data()), c.filled) << c.name;
        if (!c.filled) {
            // A refused fill must leave the caller's buffer as it was, not partly written.
            EXPECT_EQ(values, std::vector<std::uint8_t>(WeightIndex::kRandomValues, 0xEE)) << c.name;
            continue;
        }
        std::uint16_t total = 0;
        for (const auto& entry : c.entries)
            total = static_cast<std::uint16_t>(total + entry.weight);
        for (std::size_t value = 0; value < values.size(); ++value)
            ASSERT_EQ(values[value],
                      walkChoice(table, 0, table.count(), total, static_cast<std::uint16_t>(value)))
                << c.name << ", value " << value;
    }
}

} // namespace
} // namespace stochord
