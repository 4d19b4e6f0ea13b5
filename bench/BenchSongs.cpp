/*
 * Builds the benchmark songs in memory, with no file or random draw, so each call gives the same
 * song. The builders share one track template and differ in mode, weights and meter.
 */
#include "bench/BenchSongs.h"

namespace stochord::bench {

namespace {

constexpr int kTracks = 100;
constexpr std::uint8_t kSixteenth = 4;
constexpr std::uint8_t kThirtySecond = 5;

Track longTrack(int index)
{
    Track track;
    track.startMeasure = 1;
    track.endMeasure = 999;
    // Channels run from 1 to 16 and wrap: index 15 gets 16, index 16 gets 1 again.
    track.channel = static_cast<std::uint8_t>(index % 16 + 1);
    track.patch = static_cast<std::uint8_t>(index);
    return track;
}

} // namespace

SongState randomSong()
{
    SongState song;
    song.mode = SongMode::ModeRandom;
    for (int t = 0; t < kTracks; ++t) {
        Track track = longTrack(t);
        for (std::uint8_t key = 0; key < 49; ++key)
            track.noteTable.add({WeightEntry::kFromNone, key, static_cast<std::uint8_t>(key % 99 + 1)});
        track.rhythmTable.add({WeightEntry::kFromNone, kSixteenth, 1});
        song.tracks.insert(track);
    }
    return song;
}

SongState conditionalSong()
{
    SongState song;
    song.mode = SongMode::ModeConditional;
    for (int t = 0; t < kTracks; ++t) {
        Track track = longTrack(t);
        // The modulo plus one keeps weights within 1 to 99, so no transition is ruled out: 48 to
        // 48 gives 960 % 99 + 1 = 70.
        for (std::uint8_t from = 0; from < 49; ++from)
            for (std::uint8_t to = 0; to < 49; ++to)
                track.noteTable.add({from, to, static_cast<std::uint8_t>((from * 7 + to * 13) % 99 + 1)});
        for (std::uint8_t from = 0; from < 6; ++from)
            for (std::uint8_t to = 0; to < 6; ++to)
                track.rhythmTable.add({from, to, static_cast<std::uint8_t>(to == kSixteenth ? 99 : 0)});
        song.tracks.insert(track);
    }
    return song;
}

SongState hugeSong()
{
    SongState song;
    song.mode = SongMode::ModeRandom;
    for (int t = 0; t < 10; ++t) {
        Track track = longTrack(t);
        // A 127/1 measure holds 127 * 32 = 4064 thirty-seconds, so one track asks for 4,059,936
        // notes.
        track.timeSigNumerator = 127;
        track.timeSigDenominator = 1;
        track.noteTable.add({WeightEntry::kFromNone, static_cast<std::uint8_t>(t), 1});
        track.rhythmTable.add({WeightEntry::kFromNone, kThirtySecond, 1});
        song.tracks.insert(track);
    }
    return song;
}

} // namespace stochord::bench
