#pragma once

#include "playback/FluidEngine.h"
#include "playback/Sequencer.h"

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace stochord {

// The program's synthesizer: FluidSynth with its SoundFont, loaded once (on a
// worker thread of its own when asked, so that a window need not wait) and
// kept for every piece after. One sequencer at a time holds it; each piece
// gets a reset synth, a new player and an audio driver opened for it, the
// first of the drivers to try that opens (remembered for the next piece).
class SynthHost {
public:
    struct Options {
        std::filesystem::path soundFont;    // empty: STOCHORD_SOUNDFONT, else Debian's default
        std::vector<FluidSetting> settings; // applied over our defaults before the synth is made
        // Empty: "audio.driver" among the settings, else STOCHORD_AUDIO_DRIVER,
        // else the drivers of kAudioDriverOrder in turn.
        std::string audioDriver;
        FluidEngine::BlockObserver blockObserver; // sees each block handed to the driver
        // Called once loading has ended, on the thread that loaded, before
        // waitUntilLoaded() returns anywhere; it must not wait for the host.
        std::function<void(const SequencerResult&)> onLoaded;
    };

    // A period long enough that a sound server does not run short: at
    // FluidSynth's default of 64 frames PulseAudio plays the music too slowly.
    static constexpr int kPeriodFrames = 512;
    static constexpr int kPeriods = 4;
    // The player keeps time by the clock, not by the sound rendered, so that
    // an audio thread kept waiting on a busy machine costs a dropout instead
    // of slowing the rest of the piece down.
    static constexpr const char* kTimingSource = "system";

    explicit SynthHost(Options options = {});
    ~SynthHost();
    SynthHost(const SynthHost&) = delete;
    SynthHost& operator=(const SynthHost&) = delete;

    // Starts loading on the worker thread; does nothing once loading has begun.
    void startLoading();
    // Loading has begun and not yet ended.
    bool isLoading() const;
    // Waits for loading to end (or loads here when it has not begun) and says
    // whether the synth is there; the same answer every time after.
    SequencerResult waitUntilLoaded();
    // How often the SoundFont was loaded: once at most.
    int timesLoaded() const;

    // For the sequencer playing a piece. acquire() waits until loaded and
    // fails when another sequencer holds the synth or there is none.
    SequencerResult acquire();
    void release();
    // The synth; only while acquired.
    FluidEngine& engine() { return *engine_; }
    // Opens the first audio driver that will, or says which were tried and
    // why the last one failed.
    SequencerResult openAudio();
    // The driver that opened last; empty before.
    std::string driverInUse() const;
    // What the last openAudio() found that keeps the sound from being heard
    // though the driver opened (on JACK, outputs connected to nothing); empty
    // when nothing is known to be wrong.
    std::string audioWarning() const;

private:
    enum class Stage { NotStarted, Loading, Loaded };

    void load();
    std::string forcedDriver() const;

    Options options_;
    mutable std::mutex mutex_;
    std::condition_variable loaded_;
    Stage stage_ = Stage::NotStarted;
    SequencerResult result_;
    int timesLoaded_ = 0;
    bool held_ = false;
    std::string workingDriver_;
    std::string audioWarning_;
    std::unique_ptr<FluidEngine> engine_;
    std::thread loader_; // last: joined before the rest goes
};

} // namespace stochord
