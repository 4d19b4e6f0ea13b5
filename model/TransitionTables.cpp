/*
 * Converts a track's weight tables between sorted entry lists and full from-by-to grids. An edit
 * loads a grid, changes a copy, then stores with both the loaded and the edited grid, so unchanged
 * data stays out of the write. In a grid, weight 0 means no transition, so zeros are not turned
 * back into entries.
 */
#include "model/TransitionTables.h"

namespace stochord {

NoteRows loadNoteRows(const NoteTable& table)
{
    NoteRows rows{};
    for (const WeightEntry& entry : table.entries()) {
        if (entry.from < kKeyCount && entry.to < kKeyCount) {
            rows[entry.from][entry.to] = entry.weight;
        }
    }
    return rows;
}

LengthRows loadLengthRows(const RhythmTable& table)
{
    LengthRows rows{};
    for (const WeightEntry& entry : table.entries()) {
        if (entry.from < kRhythmCount && entry.to < kRhythmCount) {
            rows[entry.from][entry.to] = entry.weight;
        }
    }
    return rows;
}

void storeNoteRow(NoteTable& table, std::uint8_t from, const NoteRow& row)
{
    // The bounds are read before anything is removed. Each removal moves the later entries down
    // one place, so removing at run.first once per entry empties the run: for the range 3 to 6,
    // index 3 is removed three times.
    const Run run = table.run(from);
    for (std::size_t i = run.first; i < run.last; ++i) {
        table.removeAt(run.first);
    }
    // Each entry lands at the end of the run of `from`: the row stands where
    // the old one stood, in ascending `to`.
    for (std::size_t t = 0; t < kKeyCount; ++t) {
        if (row[t] != 0) {
            table.add({from, static_cast<std::uint8_t>(t), row[t]});
        }
    }
}

void storeNoteRows(NoteTable& table, const NoteRows& loaded, const NoteRows& edited)
{
    for (std::size_t f = 0; f < kKeyCount; ++f) {
        // An unchanged row must be skipped, because loading merges duplicate keys and hides
        // targets past the keyboard, and a rewrite would lose those entries.
        if (edited[f] != loaded[f]) {
            storeNoteRow(table, static_cast<std::uint8_t>(f), edited[f]);
        }
    }
}

void storeLengthRows(RhythmTable& table, const LengthRows& loaded, const LengthRows& edited)
{
    if (edited == loaded) {
        return;
    }
    table.clear();
    for (std::size_t f = 0; f < kRhythmCount; ++f) {
        for (std::size_t t = 0; t < kRhythmCount; ++t) {
            if (edited[f][t] != 0) {
                table.add({static_cast<std::uint8_t>(f), static_cast<std::uint8_t>(t), edited[f][t]});
            }
        }
    }
}

std::array<bool, kKeyCount> keysInUse(const NoteTable& table)
{
    std::array<bool, kKeyCount> used{};
    for (const WeightEntry& entry : table.entries()) {
        for (const std::uint8_t key : {entry.from, entry.to}) {
            if (key < kKeyCount) {
                used[key] = true;
            }
        }
    }
    return used;
}

NoteRows shiftNoteRows(const NoteRows& rows, int semitones, unsigned& dropped)
{
    NoteRows shifted{};
    dropped = 0;
    const int keys = static_cast<int>(kKeyCount);
    for (int f = 0; f < keys; ++f) {
        for (int t = 0; t < keys; ++t) {
            const std::uint8_t weight = rows[static_cast<std::size_t>(f)][static_cast<std::size_t>(t)];
            if (weight == 0) {
                continue;
            }
            // Signed sums let a key below 0 show up as negative. With semitones = -3, 5 -> 7
            // becomes 2 -> 4, while 2 -> 7 would start at -1 and is dropped.
            const int toFrom = f + semitones;
            const int toTo = t + semitones;
            if (toFrom < 0 || toFrom >= keys || toTo < 0 || toTo >= keys) {
                ++dropped;
                continue;
            }
            shifted[static_cast<std::size_t>(toFrom)][static_cast<std::size_t>(toTo)] = weight;
        }
    }
    return shifted;
}

} // namespace stochord
