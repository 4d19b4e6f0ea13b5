// What one undo step costs on the largest song the dialogs make: 100 tracks
// with full 49 x 49 note and 6 x 6 length tables. Each step keeps a whole
// copy of the song, so a step's time is a comparison and a copy, and the
// budget decides how many such steps are kept.
//
//   cmake --build build/release --target song_history_bench
//   build/release/bench/song_history_bench

#include "bench/BenchSongs.h"
#include "model/SongHistory.h"

#include <benchmark/benchmark.h>

namespace {

using namespace stochord;

// Edits the first track's volume, as the settings dialog's OK would store it.
void editFirstTrack(SongState& song, int step)
{
    Track first = song.tracks.at(0);
    first.volume = static_cast<std::uint8_t>(step % 128);
    song.tracks.removeAt(0);
    song.tracks.insert(first);
}

void BM_RecordAStepOfTheLargestSong(benchmark::State& state)
{
    SongState song = bench::conditionalSong();
    SongHistory history;
    history.reset(song);
    int step = 0;
    for (auto _ : state) {
        editFirstTrack(song, ++step);
        benchmark::DoNotOptimize(history.record(song, "Edit Track 1"));
    }
    state.counters["bytes_per_state"] = static_cast<double>(SongHistory::bytesOf(SongSnapshot::of(song)));
    state.counters["states_kept"] = static_cast<double>(history.stateCount());
    state.counters["bytes_kept"] = static_cast<double>(history.bytes());
}

void BM_UndoAndRedoOfTheLargestSong(benchmark::State& state)
{
    SongState song = bench::conditionalSong();
    SongHistory history;
    history.reset(song);
    editFirstTrack(song, 1);
    history.record(song, "Edit Track 1");
    for (auto _ : state) {
        history.undo(song);
        history.redo(song);
        benchmark::DoNotOptimize(song.tracks.count());
    }
}

} // namespace

BENCHMARK(BM_RecordAStepOfTheLargestSong)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoAndRedoOfTheLargestSong)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
