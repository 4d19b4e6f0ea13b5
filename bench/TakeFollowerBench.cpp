// What following a host's transport costs the real-time thread: one
// 256-frame block at 48 kHz (5.33 ms of sound) of the benchmark song's take
// (100 tracks of 999 measures of sixteenths, 1,598,400 notes), at 120 and
// 233 beats a minute, the take played through from its start again and
// again.
//
//   cmake --preset release && cmake --build --preset release --target take_follower_bench
//   build/release/bench/take_follower_bench
//
// "block_percent" is the time per block (wall, with the loop's own) as a
// share of the block's duration (the goal is under 1 %).

#include "bench/BenchSongs.h"
#include "generator/SongWriter.h"
#include "transport/FollowedTake.h"
#include "transport/TakeFollower.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <sstream>

namespace {

using namespace stochord;

const FollowedTake& bigTake()
{
    static const FollowedTake take = [] {
        std::ostringstream midi;
        writeFirstGenerateMidi(bench::randomSong(), 0, midi);
        return *FollowedTake::fromMidi(midi.str(), nullptr);
    }();
    return take;
}

class CountingSink : public MidiSink {
public:
    bool write(std::uint32_t frame, const std::uint8_t* bytes, std::uint32_t size) override
    {
        sum_ += frame + bytes[0] + size;
        return true;
    }
    std::uint64_t sum_ = 0;
};

void BM_ProcessBlock(benchmark::State& state)
{
    constexpr double kRate = 48000;
    constexpr std::uint32_t kBlock = 256;
    const double bpm = static_cast<double>(state.range(0));
    const FollowedTake& take = bigTake();
    TakeFollower follower;
    follower.setTake(&take);
    follower.setPosition({true, 0, bpm / 60});
    CountingSink sink;
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        follower.process(0, kBlock, kRate, sink);
        if (follower.finished()) {
            state.PauseTiming();
            follower.setPosition({true, 0, bpm / 60});
            state.ResumeTiming();
        }
    }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - started;
    benchmark::DoNotOptimize(sink.sum_);
    state.counters["block_percent"] =
        spent.count() / static_cast<double>(state.iterations()) / (kBlock / kRate) * 100;
    state.counters["events_per_block"] =
        static_cast<double>(take.events().size()) / (take.lastQuarters() * 60 / bpm * kRate / kBlock);
}
BENCHMARK(BM_ProcessBlock)->Arg(120)->Arg(233)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
