// What the take history holds in memory with takes of the benchmark song
// (100 tracks of 999 measures of sixteenths, 1,598,400 notes a take), and
// what keeping tracks costs a Generate.
//
//   cmake --preset release && cmake --build --preset release --target take_history_bench
//   build/release/bench/take_history_bench
//
// BM_HistoryOfBigTakes adds takes to a history with the default budget and
// reports, per take, the bytes the history counts and the resident memory
// the process actually grew by; once the budget is reached the oldest go and
// memory stays flat. BM_GenerateKeeping times a Generate of the same song
// with none, one or all tracks kept (a kept track is still drawn, into nothing).

#include "bench/BenchSongs.h"
#include "generator/KeptTracks.h"
#include "generator/SongWriter.h"
#include "midi/TrackChunks.h"
#include "take/TakeHistory.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

using namespace stochord;

// Resident bytes of this process now.
double residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    double pages = 0;
    double resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE));
}

const SongState& song()
{
    static const SongState song = bench::randomSong();
    return song;
}

const std::string& bigTake()
{
    static const std::string midi = firstGenerateMidi(song(), 0);
    return midi;
}

void BM_HistoryOfBigTakes(benchmark::State& state)
{
    const auto takes = static_cast<unsigned>(state.range(0));
    static_cast<void>(bigTake()); // made once, before anything is measured
    double counted = 0;
    double grown = 0;
    double held = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = residentBytes();
        state.ResumeTiming();
        {
            TakeHistory history;
            for (unsigned n = 1; n <= takes; ++n) {
                TakeRecord record;
                record.number = n;
                record.midi = bigTake();
                record.tracks = song().tracks;
                record.notes = 1'598'400;
                history.add(std::move(record));
            }
            state.PauseTiming();
            counted = static_cast<double>(history.memoryBytes());
            held = static_cast<double>(history.size());
            grown = residentBytes() - before;
            state.ResumeTiming();
        }
    }
    state.counters["takes_held"] = held;
    state.counters["MB_counted"] = counted / 1e6;
    state.counters["MB_resident_growth"] = grown / 1e6;
    state.counters["MB_per_take"] = counted / held / 1e6;
    state.counters["MB_budget"] = static_cast<double>(TakeHistory::kDefaultBudget) / 1e6;
}
BENCHMARK(BM_HistoryOfBigTakes)->Arg(1)->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GenerateKeeping(benchmark::State& state)
{
    const auto keptCount = static_cast<std::size_t>(state.range(0));
    const TrackChunks chunks = splitTrackChunks(bigTake());
    KeptTracks kept;
    for (std::size_t t = 0; t < keptCount && t + 1 < chunks.chunks.size(); ++t)
        kept.keep(t, chunks.chunks[t + 1]);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::ostringstream out;
        writeFirstGenerateMidi(song(), 7, out, keptCount == 0 ? nullptr : &kept);
        bytes = out.str().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["MB_written"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_GenerateKeeping)->Arg(0)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
