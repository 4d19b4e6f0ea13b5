#include "playback/FluidSynthSequencer.h"

#include "playback/SoundFont.h"
#include "io/ReadFile.h"

#include <fluidsynth.h>

#include <cassert>
#include <chrono>
#include <condition_variable>
#include <utility>

namespace stochord {

namespace {

constexpr auto kWatchInterval = std::chrono::milliseconds(20);

bool readAll(const std::filesystem::path& path, std::string& bytes)
{
    return readFileContents(path, bytes) == FileReadResult::Ok;
}

} // namespace

FluidSynthSequencer::FluidSynthSequencer() : FluidSynthSequencer(Options{}) {}

FluidSynthSequencer::FluidSynthSequencer(Options options) : options_(std::move(options)) {}

FluidSynthSequencer::~FluidSynthSequencer()
{
    Close();
}

SequencerResult FluidSynthSequencer::Open(const std::filesystem::path& midiFile)
{
    Close();
    std::string midi;
    if (!readAll(midiFile, midi))
        return SequencerResult::failure("The MIDI file cannot be read.");

    auto engine = std::make_unique<FluidEngine>();
    if (auto started = engine->start(chooseSoundFont(options_.soundFont), options_.settings); !started)
        return started;
    if (auto loaded = engine->loadMidi(midi); !loaded)
        return loaded;
    if (options_.output == Output::Device) {
        if (auto driven = engine->startAudioDriver(); !driven)
            return driven;
    }
    engine_ = std::move(engine);
    framesRendered_ = 0;
    if (options_.output == Output::Device)
        watcher_ = std::jthread([this](std::stop_token stop) { watch(std::move(stop)); });
    return SequencerResult::success();
}

SequencerResult FluidSynthSequencer::Play(Completion onDone)
{
    if (!engine_)
        return SequencerResult::failure("Nothing is open to play.");
    std::lock_guard lock(noticeMutex_);
    pending_ = nullptr;
    end_.restart();
    if (!engine_->play())
        return SequencerResult::failure("The piece could not be played.");
    pending_ = std::move(onDone);
    return SequencerResult::success();
}

void FluidSynthSequencer::Stop()
{
    std::lock_guard lock(noticeMutex_);
    pending_ = nullptr;
    if (engine_)
        engine_->silence();
}

void FluidSynthSequencer::Close()
{
    assert(!watcher_.joinable() || watcher_.get_id() != std::this_thread::get_id());
    Stop();
    if (watcher_.joinable()) {
        watcher_.request_stop();
        watcher_.join();
    }
    engine_.reset();
}

bool FluidSynthSequencer::renderFrames(std::span<float> left, std::span<float> right)
{
    if (!engine_ || options_.output != Output::Manual || left.size() != right.size())
        return false;
    if (fluid_synth_write_float(engine_->synth(), static_cast<int>(left.size()), left.data(), 0, 1,
                                right.data(), 0, 1) != FLUID_OK)
        return false;
    framesRendered_ += left.size();
    checkForEnd(static_cast<double>(framesRendered_) / engine_->sampleRate());
    return true;
}

void FluidSynthSequencer::watch(std::stop_token stop)
{
    std::mutex sleepMutex;
    std::condition_variable_any sleeper;
    std::unique_lock sleepLock(sleepMutex);
    while (!stop.stop_requested()) {
        sleeper.wait_for(sleepLock, stop, kWatchInterval, [] { return false; });
        if (!stop.stop_requested())
            checkForEnd(deviceClock());
    }
}

void FluidSynthSequencer::checkForEnd(double now)
{
    std::lock_guard lock(noticeMutex_);
    if (!pending_ || !end_.reached(engine_->progress(), now))
        return;
    // Taken out first: a notice that calls Stop or Play finds nothing pending.
    Completion notice = std::exchange(pending_, nullptr);
    notice();
}

double FluidSynthSequencer::deviceClock() const
{
    using Seconds = std::chrono::duration<double>;
    return std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace stochord
