// How long reading a MIDI file and learning a song from it take: a half-hour
// piece (16 tracks at division 480, 120 beats per minute, sixteenths with
// chords on every beat: 345,600 notes, some 2 MB) and a short one of a few thousand
// notes: each read, learned, and both together.
//
//   cmake --preset release && cmake --build --preset release --target learn_bench
//   build/release/bench/learn_bench

#include "midi/SmfReader.h"
#include "midi/StreamLearner.h"
#include "tests/support/core/WholeFileLearner.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

using namespace stochord;

void putVarLen(std::string& out, std::uint32_t value)
{
    char bytes[4];
    int n = 0;
    do {
        bytes[n++] = static_cast<char>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (n-- > 0)
        out.push_back(static_cast<char>(bytes[n] | (n > 0 ? 0x80 : 0)));
}

void putBigEndian(std::string& out, std::uint32_t value, int width)
{
    for (int i = width - 1; i >= 0; --i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Sixteenths of a wandering tune for `beats` quarter notes, a chord under the
// first sixteenth of every beat; running status throughout.
std::string trackChunk(int track, int beats, std::uint16_t division)
{
    std::string events;
    putVarLen(events, 0);
    events += {static_cast<char>(0xC0 | (track % 16)), static_cast<char>(track * 7 % 128)};
    putVarLen(events, 0);
    events.push_back(static_cast<char>(0x90 | (track % 16)));
    const std::uint32_t sixteenth = division / 4;
    unsigned key = 60;
    for (int beat = 0; beat < beats; ++beat) {
        for (int step = 0; step < 4; ++step) {
            key = 40 + (key * 13 + static_cast<unsigned>(beat + step + track)) % 40;
            const bool chord = step == 0;
            if (chord) {
                events += {static_cast<char>(key - 12), 70};
                putVarLen(events, 0);
                events += {static_cast<char>(key - 7), 70};
                putVarLen(events, 0);
            }
            events += {static_cast<char>(key), 90};
            putVarLen(events, sixteenth);
            events += {static_cast<char>(key), 0};
            if (chord) {
                putVarLen(events, 0);
                events += {static_cast<char>(key - 12), 0};
                putVarLen(events, 0);
                events += {static_cast<char>(key - 7), 0};
            }
            putVarLen(events, 0);
        }
    }
    events += {static_cast<char>(0xFF), 0x2F, 0};
    std::string chunk = "MTrk";
    putBigEndian(chunk, static_cast<std::uint32_t>(events.size()), 4);
    return chunk + events;
}

std::string midiFile(int tracks, int beats)
{
    constexpr std::uint16_t kDivision = 480;
    std::string file = "MThd";
    putBigEndian(file, 6, 4);
    putBigEndian(file, 1, 2);
    putBigEndian(file, static_cast<std::uint32_t>(tracks + 1), 2);
    putBigEndian(file, kDivision, 2);
    std::string conductor;
    conductor += {0, static_cast<char>(0xFF), 0x51, 3, 0x07, static_cast<char>(0xA1), 0x20}; // 120 bpm
    conductor += {0, static_cast<char>(0xFF), 0x58, 4, 4, 2, 24, 8};
    conductor += {0, static_cast<char>(0xFF), 0x2F, 0};
    file += "MTrk";
    putBigEndian(file, static_cast<std::uint32_t>(conductor.size()), 4);
    file += conductor;
    for (int t = 0; t < tracks; ++t)
        file += trackChunk(t, beats, kDivision);
    return file;
}

const std::string& halfHour()
{
    static const std::string file = midiFile(16, 30 * 120); // 30 minutes at 120 quarters a minute
    return file;
}

const std::string& shortPiece()
{
    static const std::string file = midiFile(2, 400); // 2 × 400 × 6 = 4800 notes
    return file;
}

void report(benchmark::State& state, const std::string& bytes)
{
    const SmfReadResult read = readSmf(bytes);
    std::size_t notes = 0;
    for (const auto& track : read.file.tracks)
        notes += track.notes.size();
    state.counters["notes"] = static_cast<double>(notes);
    state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_Read(benchmark::State& state, const std::string& (*file)())
{
    for (auto _ : state)
        benchmark::DoNotOptimize(readSmf(file()));
    report(state, file());
}

void BM_Learn(benchmark::State& state, const std::string& (*file)())
{
    const SmfReadResult read = readSmf(file());
    for (auto _ : state)
        benchmark::DoNotOptimize(learnSong(read.file));
    report(state, file());
}

// As learn does it: a track at a time, each read three times.
void BM_ReadAndLearn(benchmark::State& state, const std::string& (*file)())
{
    for (auto _ : state)
        benchmark::DoNotOptimize(learnSongFromMidi(file()));
    report(state, file());
}

// The whole file's notes read first, then learned.
void BM_ReadWholeAndLearn(benchmark::State& state, const std::string& (*file)())
{
    for (auto _ : state)
        benchmark::DoNotOptimize(learnSong(readSmf(file()).file));
    report(state, file());
}

BENCHMARK_CAPTURE(BM_Read, half_hour, halfHour)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Learn, half_hour, halfHour)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadAndLearn, half_hour, halfHour)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadWholeAndLearn, half_hour, halfHour)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadAndLearn, thousands_of_notes, shortPiece)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
