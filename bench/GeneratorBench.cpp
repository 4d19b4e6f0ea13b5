// How fast a song becomes MIDI bytes: 100 tracks of 999 measures of
// sixteenths (1,598,400 notes) in each mode, into a buffer reserved once, next
// to the time it takes just to copy the same bytes into that buffer.
//
//   cmake --preset release && cmake --build --preset release --target generator_bench
//   build/release/bench/generator_bench
//
// The whole stochord-cli generate against cp of its output: bench/generate-vs-cp.sh.

#include "bench/BenchSongs.h"
#include "generator/SongMidiWriter.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <vector>

namespace {

using namespace stochord;

// A seekable output buffer of fixed room, reserved before the timing starts,
// so that what is timed is the generator and not a growing string.
class ReservedBuffer : public std::streambuf {
public:
    explicit ReservedBuffer(std::size_t room) : bytes_(room) { rewind(); }

    void rewind() { setp(bytes_.data(), bytes_.data() + bytes_.size()); }
    std::size_t size() const { return static_cast<std::size_t>(pptr() - pbase()); }

protected:
    pos_type seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode which) override
    {
        const off_type base = dir == std::ios_base::beg   ? 0
                              : dir == std::ios_base::cur ? pptr() - pbase()
                                                          : 0;
        return seekpos(pos_type(base + offset), which);
    }
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override
    {
        const auto offset = static_cast<off_type>(position);
        if ((which & std::ios_base::out) == 0 || offset < 0 || offset > static_cast<off_type>(bytes_.size()))
            return pos_type(off_type(-1));
        rewind();
        pbump(static_cast<int>(offset));
        return position;
    }

private:
    std::vector<char> bytes_;
};

constexpr std::size_t kRoom = 32 * 1024 * 1024;

void generate(benchmark::State& state, const SongState& song)
{
    ReservedBuffer buffer(kRoom);
    std::uint64_t notes = 0;
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        buffer.rewind();
        std::ostream out(&buffer);
        RandomSource random;
        SongMidiWriter writer(song.tracks, song.mode, random);
        if (!writer.write(out))
            state.SkipWithError("the buffer refused a byte");
        notes += writer.notesWritten();
        bytes += buffer.size();
        benchmark::ClobberMemory();
    }
    state.counters["notes"] = benchmark::Counter(static_cast<double>(notes), benchmark::Counter::kIsRate);
    state.counters["notes_per_run"] = static_cast<double>(notes / state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_GenerateRandomMode(benchmark::State& state)
{
    generate(state, bench::randomSong());
}

void BM_GenerateConditionalMode(benchmark::State& state)
{
    generate(state, bench::conditionalSong());
}

void BM_CopyOfTheSameBytes(benchmark::State& state)
{
    RandomSource random;
    const SongState song = bench::randomSong();
    std::ostringstream generated;
    SongMidiWriter(song.tracks, song.mode, random).write(generated);
    const std::string bytes = std::move(generated).str();
    std::vector<char> target(bytes.size());
    for (auto _ : state) {
        std::memcpy(target.data(), bytes.data(), bytes.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
}

BENCHMARK(BM_GenerateRandomMode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateConditionalMode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyOfTheSameBytes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
