#pragma once

#include "model/MusicVocabulary.h"
#include "model/WeightTable.h"

#include <array>
#include <cstdint>
#include <vector>

namespace stochord {

// A conditional track's two tables as full grids: row = the value played,
// column = the value that follows. The grid editor works on these and writes
// back only what changed, the way the Note Edit and Conditional Rhythm
// Assignments dialogs would have written the same weights.
using NoteRow = std::array<std::uint8_t, kKeyCount>;
using NoteRows = std::array<NoteRow, kKeyCount>;
using LengthRow = std::array<std::uint8_t, kRhythmCount>;
using LengthRows = std::array<LengthRow, kRhythmCount>;

// Row f holds the run of f, a later entry for the same key overwriting an
// earlier one, as the Note Edit dialog shows it. Entries whose `from` or `to`
// is past the keyboard (only a song file brings them) are not shown.
NoteRows loadNoteRows(const NoteTable& table);

// As the Conditional Rhythm Assignments grid loads: entries outside 0..5 are skipped.
LengthRows loadLengthRows(const RhythmTable& table);

// Replaces the run of `from` with the non-zero weights of `row` in ascending
// key order, where the old run stood: the Note Edit dialog's OK. An all-zero
// row removes the run.
void storeNoteRow(NoteTable& table, std::uint8_t from, const NoteRow& row);

// Stores every row of `edited` that differs from `loaded`; the other runs,
// and the runs of from-values past the keyboard, keep their entries as they are.
void storeNoteRows(NoteTable& table, const NoteRows& loaded, const NoteRows& edited);

// When anything differs, the table is rebuilt in (from, to) order as the
// Conditional Rhythm Assignments dialog's OK does; otherwise it is left alone.
void storeLengthRows(RhythmTable& table, const LengthRows& loaded, const LengthRows& edited);

// The keys a table uses: those with a row and those a row leads to.
std::array<bool, kKeyCount> keysInUse(const NoteTable& table);

// The values a chain can reach but not leave: a row leads to them, and their
// own row has no weight. The generator stops the track when it gets there.
// `weight(from, to)` for every row below `rows` and column below `columns`;
// one flag a row (a value past the last column is never reached).
template <typename Weight> std::vector<bool> deadEnds(std::size_t rows, std::size_t columns, Weight&& weight)
{
    std::vector<bool> reached(columns, false);
    std::vector<bool> leaves(rows, false);
    for (std::size_t f = 0; f < rows; ++f) {
        for (std::size_t t = 0; t < columns; ++t) {
            if (weight(f, t) != 0) {
                reached[t] = true;
                leaves[f] = true;
            }
        }
    }
    std::vector<bool> ends(rows, false);
    for (std::size_t v = 0; v < rows && v < columns; ++v)
        ends[v] = reached[v] && !leaves[v];
    return ends;
}

template <std::size_t N> std::array<bool, N> deadEnds(const std::array<std::array<std::uint8_t, N>, N>& rows)
{
    const std::vector<bool> ends = deadEnds(N, N, [&](std::size_t f, std::size_t t) { return rows[f][t]; });
    std::array<bool, N> flags{};
    for (std::size_t v = 0; v < N; ++v)
        flags[v] = ends[v];
    return flags;
}

// Moves every transition f -> t to f + semitones -> t + semitones. Weights
// whose from- or to-key would leave the keyboard are dropped; `dropped`
// counts the non-zero ones.
NoteRows shiftNoteRows(const NoteRows& rows, int semitones, unsigned& dropped);

} // namespace stochord
