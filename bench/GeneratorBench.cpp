// How fast a song becomes MIDI bytes: 100 tracks of 999 measures of
// sixteenths (1,598,400 notes) in each mode, next to the time it takes just
// to put the same number of bytes into a stream with one write.
//
//   cmake --build build/generator-release --target generator_bench
//   build/generator-release/bench/generator_bench

#include "generator/SongMidiWriter.h"
#include "model/SongState.h"

#include <benchmark/benchmark.h>

#include <sstream>

namespace {

using namespace stochord;

constexpr int kTracks = 100;
constexpr std::uint8_t kSixteenth = 4;

Track longTrack(int index)
{
    Track track;
    track.startMeasure = 1;
    track.endMeasure = 999;
    track.channel = static_cast<std::uint8_t>(index % 16 + 1);
    track.patch = static_cast<std::uint8_t>(index);
    return track;
}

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

// Full 49 x 49 and 6 x 6 tables. Only the transitions to a sixteenth carry
// weight, so both songs have the same notes and differ only in the draws.
SongState conditionalSong()
{
    SongState song;
    song.mode = SongMode::ModeConditional;
    for (int t = 0; t < kTracks; ++t) {
        Track track = longTrack(t);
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

void generate(benchmark::State& state, const SongState& song)
{
    std::uint64_t notes = 0;
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        RandomSource random;
        SongMidiWriter writer(song.tracks, song.mode, random);
        std::ostringstream out;
        if (!writer.write(out))
            state.SkipWithError("the stream refused a byte");
        notes += writer.notesWritten();
        bytes += static_cast<std::uint64_t>(out.tellp());
        benchmark::DoNotOptimize(out);
    }
    state.counters["notes"] = benchmark::Counter(static_cast<double>(notes), benchmark::Counter::kIsRate);
    state.counters["notes_per_run"] = static_cast<double>(notes / state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_GenerateRandomMode(benchmark::State& state)
{
    generate(state, randomSong());
}

void BM_GenerateConditionalMode(benchmark::State& state)
{
    generate(state, conditionalSong());
}

void BM_OneBufferedWriteOfTheSameBytes(benchmark::State& state)
{
    RandomSource random;
    const SongState song = randomSong();
    std::ostringstream generated;
    SongMidiWriter(song.tracks, song.mode, random).write(generated);
    const std::string bytes = std::move(generated).str();
    for (auto _ : state) {
        std::ostringstream out;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
}

BENCHMARK(BM_GenerateRandomMode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateConditionalMode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneBufferedWriteOfTheSameBytes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
