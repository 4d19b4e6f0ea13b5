/*
 * Plays one MIDI file at a time on a synth borrowed from a host. Open acquires the host, loads the
 * piece and, for a device, starts the audio and then the watcher thread; Close undoes this in
 * reverse and gives the host back. Play stores the completion notice, which checkForEnd, called
 * from the watcher or from renderFrames, takes out and runs once. A non-null engine_ means the
 * host is held, and noticeMutex_ guards the notice and the end detector.
 */
#include "playback/FluidSynthSequencer.h"

#include "io/ReadFile.h"

#include <fluidsynth.h>

#include <cassert>
#include <chrono>
#include <condition_variable>
#include <utility>

namespace stochord {

namespace {

constexpr auto kWatchInterval = std::chrono::milliseconds(20);

SynthHost::Options hostOptions(FluidSynthSequencer::Options options)
{
    SynthHost::Options host;
    host.soundFont = std::move(options.soundFont);
    host.settings = std::move(options.settings);
    // Rendered by the caller at its own pace: the music follows the frames rendered.
    if (options.output == FluidSynthSequencer::Output::Manual)
        host.settings.insert(host.settings.begin(), {"player.timing-source", "sample"});
    return host;
}

bool readAll(const std::filesystem::path& path, std::string& bytes)
{
    return readFileContents(path, bytes) == FileReadResult::Ok;
}

} // namespace

FluidSynthSequencer::FluidSynthSequencer() : FluidSynthSequencer(Options{}) {}

// hostOptions works on its own copy, so options.output can be read whichever argument is evaluated
// first.
FluidSynthSequencer::FluidSynthSequencer(Options options)
    : FluidSynthSequencer(std::make_shared<SynthHost>(hostOptions(options)), options.output)
{
}

FluidSynthSequencer::FluidSynthSequencer(std::shared_ptr<SynthHost> host, Output output)
    : host_(std::move(host)), output_(output)
{
}

FluidSynthSequencer::~FluidSynthSequencer()
{
    // The mutex and the notice are declared after watcher_ and so destroyed before it; a watcher
    // still running then would use dead members.
    Close();
}

SequencerResult FluidSynthSequencer::Open(const std::filesystem::path& midiFile)
{
    Close();
    std::string midi;
    if (!readAll(midiFile, midi))
        return SequencerResult::failure("The MIDI file cannot be read.");
    if (auto held = host_->acquire(); !held)
        return held;

    FluidEngine& engine = host_->engine();
    // Whatever the last piece left in the channels (programs, volumes, pedals) goes.
    engine.reset();
    SequencerResult ready = engine.loadMidi(midi);
    if (ready && output_ == Output::Device)
        ready = host_->openAudio();
    if (!ready) {
        // engine_ is still null here, so a later Close would not release the host; it has to be
        // done on the spot.
        engine.closePlayer();
        host_->release();
        return ready;
    }
    engine_ = &engine;
    framesRendered_ = 0;
    if (output_ == Output::Device)
        watcher_ = std::jthread([this](std::stop_token stop) { watch(std::move(stop)); });
    return SequencerResult::success();
}

SequencerResult FluidSynthSequencer::Play(Completion onDone)
{
    if (!engine_)
        return SequencerResult::failure("Nothing is open to play.");
    std::lock_guard lock(noticeMutex_);
    pending_ = nullptr;
    // A time left from an earlier play would make the tail limit look already passed at the last
    // event.
    end_.restart();
    if (!engine_->play())
        return SequencerResult::failure("The piece could not be played.");
    // Stored only after the start succeeded, so a failed Play never calls onDone.
    pending_ = std::move(onDone);
    playing_ = true;
    return SequencerResult::success();
}

void FluidSynthSequencer::Stop()
{
    std::lock_guard lock(noticeMutex_);
    pending_ = nullptr;
    playing_ = false;
    if (engine_)
        engine_->silence();
}

void FluidSynthSequencer::Close()
{
    // Close joins the watcher, and a thread cannot join itself: a notice run by the watcher may
    // call Stop but not Close.
    assert(!watcher_.joinable() || watcher_.get_id() != std::this_thread::get_id());
    // Stop takes and releases noticeMutex_ before the join; holding it during the join would
    // deadlock with a watcher waiting in checkForEnd.
    Stop();
    if (watcher_.joinable()) {
        watcher_.request_stop();
        watcher_.join();
    }
    if (engine_) {
        // The driver goes first: its thread runs the player.
        engine_->closeAudioDriver();
        engine_->closePlayer();
        engine_ = nullptr;
        host_->release();
    }
}

std::optional<std::uint32_t> FluidSynthSequencer::CurrentTick() const
{
    if (!engine_ || !playing_ || !engine_->player())
        return std::nullopt;
    const int tick = fluid_player_get_current_tick(engine_->player());
    if (tick < 0)
        return std::nullopt;
    return static_cast<std::uint32_t>(tick);
}

SequencerResult FluidSynthSequencer::Seek(std::uint32_t tick)
{
    if (!engine_ || !playing_)
        return SequencerResult::failure("Nothing is playing.");
    if (!engine_->seek(tick))
        return SequencerResult::failure("The piece has no such place.");
    return SequencerResult::success();
}

std::string FluidSynthSequencer::Warning() const
{
    return output_ == Output::Device ? host_->audioWarning() : std::string();
}

void FluidSynthSequencer::MuteChannels(std::uint16_t channels)
{
    if (engine_)
        engine_->muteChannels(channels);
}

bool FluidSynthSequencer::renderFrames(std::span<float> left, std::span<float> right)
{
    if (!engine_ || output_ != Output::Manual || left.size() != right.size())
        return false;
    if (fluid_synth_write_float(engine_->synth(), static_cast<int>(left.size()), left.data(), 0, 1,
                                right.data(), 0, 1) != FLUID_OK)
        return false;
    framesRendered_ += left.size();
    // Counted from Open, not Play, which is enough since the end detector compares only
    // differences. At 44100 Hz, 22050 frames give 0.5 s.
    checkForEnd(static_cast<double>(framesRendered_) / engine_->sampleRate());
    return true;
}

void FluidSynthSequencer::watch(std::stop_token stop)
{
    std::mutex sleepMutex;
    std::condition_variable_any sleeper;
    std::unique_lock sleepLock(sleepMutex);
    while (!stop.stop_requested()) {
        // The predicate is always false, so the sleep ends by timeout or at once on a stop
        // request.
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
    // Cleared before the notice runs; afterwards it would undo the playing_ that a notice calling
    // Play has just set.
    playing_ = false;
    notice();
}

double FluidSynthSequencer::deviceClock() const
{
    using Seconds = std::chrono::duration<double>;
    return std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace stochord
