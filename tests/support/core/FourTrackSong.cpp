/*
 * Builds a fixed song from a small table of parts, the same on every call. Each part lists its
 * keys and note lengths once with plain weights, and trackOf expands them into either weight table
 * form. The random form has one entry per target, the conditional form one for each pair of from
 * and to.
 */
#include "tests/support/core/FourTrackSong.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace stochord::test {

namespace {

// The lists only refer to arrays that live as long as the `parts` array in fourTrackSong, so a
// Part must not be copied out and kept beyond it.
struct Part {
    const char* description;
    std::uint16_t start;
    std::uint16_t end;
    std::uint8_t channel;
    std::uint8_t patch;
    std::uint8_t octave;
    std::initializer_list<std::pair<int, int>> keys;    // key, weight
    std::initializer_list<std::pair<int, int>> lengths; // code, weight
};

Track trackOf(const Part& part, bool conditional)
{
    Track track;
    track.setDescription(part.description);
    track.startMeasure = part.start;
    track.endMeasure = part.end;
    track.channel = part.channel;
    track.patch = part.patch;
    track.octave = part.octave;
    // Conditional: every key may follow every key, each `to` weighted as in
    // the random form and more so the nearer it lies to `from`.
    for (const auto& [from, ignored] : part.keys) {
        for (const auto& [to, weight] : part.keys) {
            // In conditional form the melody's step from 0 to 7 has near 12 - 7 = 5, and 40 * 5 =
            // 200 is capped at 99. From 0 to 14 near would be -2, so it is raised to 1 and the
            // weight stays 10.
            const int near = conditional ? std::max(1, 12 - std::abs(to - from)) : 1;
            track.noteTable.add({conditional ? static_cast<std::uint8_t>(from) : WeightEntry::kFromNone,
                                 static_cast<std::uint8_t>(to),
                                 static_cast<std::uint8_t>(std::min(99, weight * near))});
        }
        // The random form ignores `from`, so one pass is enough; further passes would add the same
        // entries again. The melody gets 7 note entries this way and 49 in conditional form.
        if (!conditional)
            break;
    }
    for (const auto& [from, ignored] : part.lengths) {
        for (const auto& [to, weight] : part.lengths) {
            // Repeating the same length counts double, so the melody's code 3 follows itself with
            // 80 instead of 40. There is no cap here: a length weight above 127 would overflow the
            // byte when doubled.
            track.rhythmTable.add(
                {conditional ? static_cast<std::uint8_t>(from) : WeightEntry::kFromNone,
                 static_cast<std::uint8_t>(to),
                 static_cast<std::uint8_t>(conditional && from == to ? weight * 2 : weight)});
        }
        if (!conditional)
            break;
    }
    return track;
}

} // namespace

SongState fourTrackSong(SongMode mode)
{
    const bool conditional = mode == SongMode::ModeConditional;
    const Part parts[] = {
        {"Melody",
         1,
         8,
         1,
         73,
         3,
         {{0, 30}, {2, 20}, {4, 30}, {7, 40}, {9, 20}, {12, 30}, {14, 10}},
         {{2, 20}, {3, 40}, {4, 10}}},
        {"Bass", 1, 8, 2, 33, 1, {{0, 40}, {5, 20}, {7, 30}, {12, 10}}, {{1, 20}, {2, 40}}},
        {"Chords",
         3,
         6,
         3,
         0,
         2,
         {{0, 20}, {4, 20}, {7, 20}, {11, 5}, {16, 10}, {19, 10}},
         {{0, 10}, {1, 30}}},
        // Kick, snare, closed and open hi-hat: MIDI 36, 38, 42, 46 at this octave.
        {"Drums", 2, 8, 10, 128, 2, {{0, 30}, {2, 20}, {6, 40}, {10, 10}}, {{3, 30}, {4, 30}}},
    };
    SongState song;
    song.mode = mode;
    for (const Part& part : parts)
        song.tracks.insert(trackOf(part, conditional));
    return song;
}

} // namespace stochord::test
