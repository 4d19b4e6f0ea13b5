#pragma once

#include "playback/EndOfPiece.h"
#include "playback/FluidEngine.h"
#include "playback/Sequencer.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace stochord {

// The sequencer on FluidSynth with a General MIDI SoundFont.
//
// FluidSynth's own end status comes about three seconds after the music, so
// the end is watched here instead: every event played and the voices died out
// (or rung on for a moment). With a sound device a watcher thread checks this
// every 20 ms and sends the completion notice from there; with manual output
// nothing plays by itself and the caller renders the sound block by block,
// the check running after each block, so the end falls on a sample position.
class FluidSynthSequencer : public Sequencer {
public:
    enum class Output {
        Device, // FluidSynth's audio driver
        Manual, // renderFrames() only
    };

    struct Options {
        std::filesystem::path soundFont; // empty: STOCHORD_SOUNDFONT, else Debian's default
        Output output = Output::Device;
        std::vector<FluidSetting> settings; // applied before the synth is made
    };

    // Notes may ring on this long after the last event before the piece counts as ended.
    static constexpr double kTailLimitSeconds = 0.3;

    FluidSynthSequencer();
    explicit FluidSynthSequencer(Options options);
    ~FluidSynthSequencer() override;
    FluidSynthSequencer(const FluidSynthSequencer&) = delete;
    FluidSynthSequencer& operator=(const FluidSynthSequencer&) = delete;

    SequencerResult Open(const std::filesystem::path& midiFile) override;
    SequencerResult Play(Completion onDone) override;
    void Stop() override;
    void Close() override;
    std::optional<std::uint32_t> CurrentTick() const override;

    // Manual output: renders the next frames into the two channels (of equal
    // size), then checks for the end of the piece. Returns false when nothing
    // is open or the output is a device.
    bool renderFrames(std::span<float> left, std::span<float> right);

    // Manual output: frames rendered since Open.
    std::uint64_t framesRendered() const { return framesRendered_; }

private:
    void watch(std::stop_token stop);
    void checkForEnd(double now);
    double deviceClock() const;

    Options options_;
    std::unique_ptr<FluidEngine> engine_;
    std::jthread watcher_;

    // Held while the end is checked and the notice runs, so that Stop waits
    // for a notice under way; recursive so the notice itself may call Stop.
    std::recursive_mutex noticeMutex_;
    Completion pending_;
    EndOfPiece end_{kTailLimitSeconds};

    std::uint64_t framesRendered_ = 0;
    bool playing_ = false; // from Play to Stop, on the calling thread
};

} // namespace stochord
