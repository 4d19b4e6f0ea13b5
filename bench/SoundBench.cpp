// How soon Generate is heard: from the Generate command (the song written to
// its temporary MIDI file, the sequencer opened, the piece started) to the
// first block with sound in it that is handed to the audio driver.
//
//   FirstTake: the program has just started, so the synthesizer and its
//              SoundFont are still to be loaded (Generate waits for them).
//   LaterTake: they were loaded at start-up and are kept.
//
// It needs an audio driver that opens; bench/run-sound-bench.sh starts a
// private PulseAudio server for it:
//
//   cmake --preset release && cmake --build --preset release --target sound_bench
//   bash bench/run-sound-bench.sh build/release/bench/sound_bench

#include "generator/GenerateSteps.h"
#include "generator/SongGenerator.h"
#include "model/SongState.h"
#include "playback/FluidSynthSequencer.h"
#include "playback/SynthHost.h"
#include "songfile/SongFile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

namespace {

using namespace stochord;
using Clock = std::chrono::steady_clock;

const std::filesystem::path kSong = STOCHORD_SOURCE_DIR "/tests/playback/data/six-seconds.skd";
constexpr float kSilence = 1e-4f;

// Notes the first block with sound after it is armed.
class FirstSound {
public:
    void arm()
    {
        std::lock_guard lock(mutex_);
        heardAt_.reset();
        armed_ = true;
    }

    void see(std::span<const float> left, std::span<const float> right)
    {
        std::lock_guard lock(mutex_);
        if (!armed_ || heardAt_)
            return;
        for (std::size_t i = 0; i < left.size(); ++i) {
            if (std::abs(left[i]) > kSilence || std::abs(right[i]) > kSilence) {
                heardAt_ = Clock::now();
                heard_.notify_all();
                return;
            }
        }
    }

    std::optional<Clock::time_point> wait()
    {
        std::unique_lock lock(mutex_);
        heard_.wait_for(lock, std::chrono::seconds(10), [this] { return heardAt_.has_value(); });
        armed_ = false;
        return heardAt_;
    }

private:
    std::mutex mutex_;
    std::condition_variable heard_;
    bool armed_ = false;
    std::optional<Clock::time_point> heardAt_;
};

// Generate's play step, without the dialog: open, play, wait for the first sound, stop.
class TimedSteps : public GenerateSteps {
public:
    TimedSteps(std::shared_ptr<SynthHost> host, FirstSound& sound) : host_(std::move(host)), sound_(sound) {}

    void BeginBusy() override {}
    void EndBusy() override {}
    void OfferMidiExport(const std::filesystem::path&) override {}
    void ReportFailure(std::string_view message) override { failure = message; }

    void PlayMidiFile(const std::filesystem::path& midiFile) override
    {
        FluidSynthSequencer sequencer(host_);
        if (const SequencerResult opened = sequencer.Open(midiFile); !opened) {
            failure = opened.reason;
            return;
        }
        if (!sequencer.Play([] {})) {
            failure = "the piece could not be played";
            return;
        }
        heardAt = sound_.wait();
        sequencer.Stop();
        sequencer.Close();
    }

    std::string failure;
    std::optional<Clock::time_point> heardAt;

private:
    std::shared_ptr<SynthHost> host_;
    FirstSound& sound_;
};

std::shared_ptr<SynthHost> makeHost(FirstSound& sound)
{
    SynthHost::Options options;
    options.blockObserver = [&sound](std::span<const float> left, std::span<const float> right) {
        sound.see(left, right);
    };
    return std::make_shared<SynthHost>(std::move(options));
}

// One take; false (with the reason given to the benchmark) when it was not heard.
bool timeTake(benchmark::State& state, SongState& song, FirstSound& sound,
              const std::function<std::shared_ptr<SynthHost>()>& host)
{
    const auto start = Clock::now();
    sound.arm();
    TimedSteps steps(host(), sound);
    SongGenerator(song, steps).run();
    if (!steps.failure.empty() || !steps.heardAt) {
        state.SkipWithError(steps.failure.empty() ? "no sound within 10 s" : steps.failure.c_str());
        return false;
    }
    state.SetIterationTime(std::chrono::duration<double>(*steps.heardAt - start).count());
    return true;
}

bool readSong(benchmark::State& state, SongState& song)
{
    if (readSongFile(kSong, song) == SongReadResult::Ok)
        return true;
    state.SkipWithError("cannot read the song");
    return false;
}

void FirstTake(benchmark::State& state)
{
    SongState song;
    if (!readSong(state, song))
        return;
    FirstSound sound;
    for (auto _ : state) {
        std::shared_ptr<SynthHost> host;
        // Made inside the timed part: this take pays for loading the SoundFont.
        if (!timeTake(state, song, sound, [&] {
                host = makeHost(sound);
                host->startLoading();
                return host;
            }))
            return;
        state.SetLabel(host->driverInUse());
    }
}
BENCHMARK(FirstTake)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void LaterTake(benchmark::State& state)
{
    SongState song;
    if (!readSong(state, song))
        return;
    FirstSound sound;
    auto host = makeHost(sound);
    if (const SequencerResult loaded = host->waitUntilLoaded(); !loaded) {
        state.SkipWithError(loaded.reason.c_str());
        return;
    }
    for (auto _ : state) {
        if (!timeTake(state, song, sound, [&] { return host; }))
            return;
    }
    state.SetLabel(host->driverInUse());
}
BENCHMARK(LaterTake)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

BENCHMARK_MAIN();
