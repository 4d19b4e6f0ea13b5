// How fast a song file is read back when it holds its tracks, or one table's
// entries, in the worst order: descending, so that each would go in front.
//
//   cmake --build build/release --target songfile_bench
//   build/release/bench/songfile_bench

#include "songfile/SongFile.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace stochord;

// `tracks` records with descending (start, end) measures, each with its
// `entries` note entries of descending `from`.
std::string descendingFile(int tracks, int entries)
{
    std::string file(1, static_cast<char>(kMarkRandom));
    for (int t = 0; t < tracks; ++t) {
        const int key = tracks - 1 - t;
        file += static_cast<char>(kMarkTrack);
        file += "Track";
        file.append(Track::kDescriptionSize - 5, '\0');
        const unsigned start = 1 + key / 999;
        const unsigned end = 1 + key % 999;
        for (unsigned word : {start, end, 120u}) {
            file += static_cast<char>(word & 0xFF);
            file += static_cast<char>(word >> 8);
        }
        file += std::string("\x00\x50\x01\x04\x04\x02", 6);
        file += static_cast<char>(kMarkNotes);
        for (int e = 0; e < entries; ++e) {
            file += static_cast<char>(248 - e * 248 / entries);
            file += static_cast<char>(e % 49);
            file += static_cast<char>(1);
        }
        file += static_cast<char>(kMarkRhythms);
    }
    return file;
}

void decode(benchmark::State& state, int tracks, int entries)
{
    const std::string file = descendingFile(tracks, entries);
    for (auto _ : state) {
        SongState song;
        decodeSong(file, song);
        benchmark::DoNotOptimize(song.tracks.count());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(file.size()));
}

void BM_EightyThousandTracksInDescendingOrder(benchmark::State& state)
{
    decode(state, 80'000, 0);
}
BENCHMARK(BM_EightyThousandTracksInDescendingOrder)->Unit(benchmark::kMillisecond);

void BM_OneTrackOfAMillionEntriesInDescendingOrder(benchmark::State& state)
{
    decode(state, 1, 1'000'000);
}
BENCHMARK(BM_OneTrackOfAMillionEntriesInDescendingOrder)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
