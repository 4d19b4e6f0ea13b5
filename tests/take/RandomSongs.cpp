/*
 * Builds a varied but repeatable song for tests that compare a take with its song. One generator
 * feeds every choice, track after track, so the result depends on the order of the calls to pick:
 * one more call shifts whatever is drawn after it. In conditional mode the weight tables get a
 * second round of entries.
 */
#include "tests/take/RandomSongs.h"

#include <random>

namespace stochord::test {

SongState randomSong(SongMode mode, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    // Both ends are included. The same seed repeats a song with the same standard library; the
    // distribution may give other numbers with another one.
    const auto pick = [&rng](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    constexpr int kDenominators[] = {2, 4, 8, 16};
    const bool conditional = mode == SongMode::ModeConditional;

    SongState song;
    song.mode = mode;
    const int tracks = pick(1, 6);
    for (int t = 0; t < tracks; ++t) {
        Track track;
        track.setDescription("Track " + std::to_string(t + 1));
        track.startMeasure = static_cast<std::uint16_t>(pick(1, 12));
        // Counts from the start, so the end is never before it and is 16 at most.
        track.endMeasure = static_cast<std::uint16_t>(track.startMeasure + pick(0, 4));
        track.channel = static_cast<std::uint8_t>(pick(1, 16));
        track.patch = static_cast<std::uint8_t>(pick(0, 127));
        track.timeSigNumerator = static_cast<std::uint8_t>(pick(1, 7));
        track.timeSigDenominator = static_cast<std::uint8_t>(kDenominators[pick(0, 3)]);
        track.octave = static_cast<std::uint8_t>(pick(0, 4));
        const int keys = pick(1, 8);
        for (int k = 0; k < keys; ++k) {
            const auto from = static_cast<std::uint8_t>(conditional ? pick(0, 48) : WeightEntry::kFromNone);
            // Braces evaluate their parts from left to right, so `to` is drawn before the weight,
            // which is at least 1.
            track.noteTable.add(
                {from, static_cast<std::uint8_t>(pick(0, 48)), static_cast<std::uint8_t>(pick(1, 99))});
        }
        const int lengths = pick(1, 4);
        for (int k = 0; k < lengths; ++k) {
            const auto from = static_cast<std::uint8_t>(conditional ? pick(0, 5) : WeightEntry::kFromNone);
            track.rhythmTable.add(
                {from, static_cast<std::uint8_t>(pick(0, 5)), static_cast<std::uint8_t>(pick(1, 99))});
        }
        // Both loops walk a copy, since add changes the list being walked. The `to` of an added
        // row is not followed up in turn, so a value may still be without a row.
        if (conditional) {
            // Rows for every `to`, so that the chains run on instead of stopping at once.
            for (const WeightEntry& entry : std::vector(track.noteTable.entries()))
                track.noteTable.add({entry.to, static_cast<std::uint8_t>(pick(0, 48)),
                                     static_cast<std::uint8_t>(pick(1, 99))});
            for (const WeightEntry& entry : std::vector(track.rhythmTable.entries()))
                track.rhythmTable.add({entry.to, static_cast<std::uint8_t>(pick(0, 5)),
                                       static_cast<std::uint8_t>(pick(1, 99))});
        }
        song.tracks.insert(track);
    }
    return song;
}

} // namespace stochord::test
