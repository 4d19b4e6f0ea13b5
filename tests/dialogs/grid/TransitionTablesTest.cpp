/*
 * Checks the conversions between transition tables, kept as ordered lists of (from, to, weight)
 * entries, and the square weight grids that show them. A table is loaded into a grid, the grid is
 * copied and edited, and both grids go back to the store call, which changes the table. The checks
 * on keys in use, dead ends and shifting read a table or grid without storing anything. The
 * recurring edge cases are entries that a grid cannot hold: keys above 48, lengths past the sixth,
 * zero weights and repeated pairs.
 */
#include "model/TransitionTables.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <vector>

namespace stochord {
// GoogleTest finds this by argument-dependent lookup, so it must sit in the entry's own namespace;
// inside the unnamed namespace below it would not be found. The int{} conversions make the fields
// print as numbers even if they are character-sized.
inline void PrintTo(const WeightEntry& entry, std::ostream* out)
{
    *out << "(" << int{entry.from} << "->" << int{entry.to} << ", " << int{entry.weight} << ")";
}
} // namespace stochord

namespace stochord {
namespace {

using Entries = std::vector<WeightEntry>;

// Adds the entries one by one in the order written, repeats and out-of-range keys included,
// because several tests depend on that order.
NoteTable notesOf(std::initializer_list<WeightEntry> entries)
{
    NoteTable table;
    for (const WeightEntry& entry : entries) {
        table.add(entry);
    }
    return table;
}

TEST(TransitionTables, LoadShowsEachRunAndSkipsWhatTheKeyboardCannotShow)
{
    // given: a row in table order with a repeated key (the later wins), a
    // to-key and a from-key past the keyboard
    const NoteTable table = notesOf({{12, 14, 30}, {12, 14, 40}, {12, 60, 9}, {200, 3, 7}, {48, 0, 5}});

    // when
    const NoteRows rows = loadNoteRows(table);

    // then
    EXPECT_EQ(rows[12][14], 40);
    // 48 is the highest key a grid holds, so this checks the last row.
    EXPECT_EQ(rows[48][0], 5);
    unsigned nonZero = 0;
    for (const NoteRow& row : rows) {
        for (std::uint8_t w : row) {
            nonZero += w != 0 ? 1 : 0;
        }
    }
    // Only the 40 and the 5 may remain. A third non-zero cell would mean that the entry to 60 or
    // from 200 had landed somewhere in the grid.
    EXPECT_EQ(nonZero, 2u);
}

TEST(TransitionTables, KeysInUseAreTheRowsAndWhereTheyLead)
{
    // Zero weights count here, so 48 is in use through 48->48. Each end is judged by itself:
    // 200->3 still marks 3, and 12->60 still marks 12.
    const NoteTable table = notesOf({{12, 14, 30}, {12, 60, 9}, {200, 3, 7}, {48, 48, 0}});

    const auto used = keysInUse(table);

    std::vector<int> keys;
    for (std::size_t k = 0; k < used.size(); ++k) {
        if (used[k]) {
            keys.push_back(static_cast<int>(k));
        }
    }
    EXPECT_EQ(keys, (std::vector<int>{3, 12, 14, 48}));
}

TEST(TransitionTables, DeadEndsAreReachedKeysWithoutAWeightOfTheirOwn)
{
    struct Case {
        const char* what;
        std::initializer_list<WeightEntry> entries;
        std::vector<int> expected;
    };
    // The entry lists live as long as this array because it is initialised in place. A
    // std::vector<Case> would copy the initializer_list handles and leave them pointing at
    // destroyed entries.
    const Case cases[] = {
        {"a cycle has none", {{0, 4, 10}, {4, 7, 5}, {7, 0, 1}}, {}},
        {"the keys a row leads to, once each", {{0, 4, 10}, {0, 7, 5}, {4, 0, 3}, {4, 7, 2}}, {7}},
        {"a row of zero weights leaves nowhere", {{12, 14, 30}, {14, 12, 0}, {14, 16, 0}}, {14}},
        {"a zero weight leads nowhere", {{12, 14, 0}, {12, 12, 3}}, {}},
        {"a key leading to itself only is no dead end", {{3, 3, 9}, {3, 48, 1}}, {48}},
        {"an unreached empty row is none", {{5, 6, 1}, {6, 5, 1}}, {}},
        {"keys past the keyboard are not shown", {{0, 60, 9}, {0, 1, 1}}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Loading comes first, so 0->60 is already gone when dead ends are sought and only key 1
        // is reported in the last case.
        const auto ends = deadEnds(loadNoteRows(notesOf(c.entries)));
        std::vector<int> keys;
        for (std::size_t k = 0; k < ends.size(); ++k) {
            if (ends[k]) {
                keys.push_back(static_cast<int>(k));
            }
        }
        EXPECT_EQ(keys, c.expected);
    }

    // and the lengths' grid the same way: whole -> quarter, quarter -> eighth
    LengthRows lengths{};
    // Length 2 is reached from 0 but leads on to 3, while 3 is reached and has no weight, so only
    // flag 3 is set.
    lengths[0][2] = 50;
    lengths[2][3] = 10;
    EXPECT_EQ(deadEnds(lengths), (std::array<bool, kRhythmCount>{false, false, false, true, false, false}));
}

TEST(TransitionTables, StoringRowsRewritesOnlyTheChangedRunsInPlace)
{
    struct Case {
        const char* what;
        Entries before;
        std::vector<std::pair<std::pair<int, int>, int>> edits; // (from, to) := weight
        Entries after;
    };
    const std::vector<Case> cases{
        {"no change keeps odd entries verbatim",
         {{5, 9, 0}, {5, 2, 10}, {5, 60, 4}, {12, 14, 30}, {200, 1, 1}},
         {},
         {{5, 9, 0}, {5, 2, 10}, {5, 60, 4}, {12, 14, 30}, {200, 1, 1}}},
        {"a changed row is rebuilt in ascending keys where it stood; the others stay",
         {{5, 9, 3}, {12, 16, 20}, {12, 14, 30}, {20, 0, 1}},
         {{{12, 16}, 0}, {{12, 19}, 45}},
         {{5, 9, 3}, {12, 14, 30}, {12, 19, 45}, {20, 0, 1}}},
        {"a rebuilt row loses the entries the keyboard could not show",
         {{5, 60, 4}, {5, 2, 10}},
         {{{5, 3}, 7}},
         {{5, 2, 10}, {5, 3, 7}}},
        {"a new row lands between its neighbours",
         {{5, 9, 3}, {20, 0, 1}},
         {{{12, 48}, 2}, {{12, 0}, 99}},
         {{5, 9, 3}, {12, 0, 99}, {12, 48, 2}, {20, 0, 1}}},
        {"a cleared row goes, its zero-weight entries with it",
         {{5, 9, 3}, {12, 14, 30}, {12, 15, 0}, {20, 0, 1}},
         {{{12, 14}, 0}},
         {{5, 9, 3}, {20, 0, 1}}},
        {"rows past the keyboard stay when a row below them changes",
         {{48, 1, 2}, {200, 1, 1}},
         {{{48, 1}, 3}},
         {{48, 1, 3}, {200, 1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NoteTable table;
        for (const WeightEntry& entry : c.before) {
            table.add(entry);
        }
        // The baseline has to be taken before the edits: a row counts as changed where the two
        // grids differ. That is how 5->9 with weight 0, which looks the same as an empty cell,
        // survives when nothing is edited.
        const NoteRows loaded = loadNoteRows(table);
        NoteRows edited = loaded;
        for (const auto& [cell, weight] : c.edits) {
            edited[static_cast<std::size_t>(cell.first)][static_cast<std::size_t>(cell.second)] =
                static_cast<std::uint8_t>(weight);
        }

        storeNoteRows(table, loaded, edited);

        // Compares order as well as content, so a rebuilt row in the wrong place fails too.
        EXPECT_EQ(table.entries(), c.after);
    }
}

TEST(TransitionTables, LengthsAreRebuiltInFromToOrderOnlyWhenChanged)
{
    // given: a table in an order of its own, with a length past the six
    RhythmTable table;
    for (const WeightEntry& entry : std::initializer_list<WeightEntry>{{2, 5, 3}, {2, 0, 7}, {9, 1, 1}}) {
        table.add(entry);
    }
    const LengthRows loaded = loadLengthRows(table);

    // when nothing changed, then nothing moves
    storeLengthRows(table, loaded, loaded);
    EXPECT_EQ(table.entries(), (Entries{{2, 5, 3}, {2, 0, 7}, {9, 1, 1}}));

    // when one weight changes, then the table is the grid in (from, to) order
    LengthRows edited = loaded;
    edited[0][4] = 12;
    storeLengthRows(table, loaded, edited);
    // Unlike the note table, one edit in row 0 rebuilds everything: the untouched row 2 is sorted
    // as well, and 9->1 is lost because the grid never held it.
    EXPECT_EQ(table.entries(), (Entries{{0, 4, 12}, {2, 0, 7}, {2, 5, 3}}));
}

TEST(TransitionTables, ShiftMovesBothKeysAndCountsWhatFallsOff)
{
    NoteRows rows{};
    rows[0][4] = 10;   // both keys move with any shift up to 44
    rows[46][47] = 20; // falls off when shifted up by 2 or more
    rows[3][0] = 30;   // falls off when shifted down
    struct Case {
        int semitones;
        std::vector<std::pair<std::pair<int, int>, int>> expected;
        unsigned dropped;
    };
    // Drops are counted per weight, not per key. Shifting by 2 turns 46->47 into 48->49, which is
    // lost because one end is off; shifting by 48 pushes both its ends off, yet it still adds only
    // one to the 3.
    const std::vector<Case> cases{
        {2, {{{2, 6}, 10}, {{5, 2}, 30}}, 1},
        {1, {{{1, 5}, 10}, {{47, 48}, 20}, {{4, 1}, 30}}, 0},
        {-1, {{{45, 46}, 20}}, 2},
        {48, {}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.semitones);
        // Starts at a value no case expects, so a call that leaves the count unset or adds to it
        // fails.
        unsigned dropped = 99;
        const NoteRows shifted = shiftNoteRows(rows, c.semitones, dropped);
        NoteRows expected{};
        for (const auto& [cell, weight] : c.expected) {
            expected[static_cast<std::size_t>(cell.first)][static_cast<std::size_t>(cell.second)] =
                static_cast<std::uint8_t>(weight);
        }
        EXPECT_EQ(shifted, expected);
        EXPECT_EQ(dropped, c.dropped);
    }
}

} // namespace
} // namespace stochord
