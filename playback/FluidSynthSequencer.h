#pragma once

#include "playback/EndOfPiece.h"
#include "playback/FluidEngine.h"
#include "playback/Sequencer.h"
#include "playback/SynthHost.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace stochord {

// The sequencer on FluidSynth with a General MIDI SoundFont, played by the
// synth of a SynthHost: its own, or the program's shared one so that the
// SoundFont is loaded once for every piece.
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

    // For a synth of the sequencer's own, loaded at the first Open.
    struct Options {
        std::filesystem::path soundFont; // empty: STOCHORD_SOUNDFONT, else Debian's default
        Output output = Output::Device;
        std::vector<FluidSetting> settings; // applied before the synth is made
    };

    // Notes may ring on this long after the last event before the piece counts as ended.
    static constexpr double kTailLimitSeconds = 0.3;

    FluidSynthSequencer();
    explicit FluidSynthSequencer(Options options);
    // Plays on the host's synth; Open waits for it to be loaded. For manual
    // output the host's player should keep time by the frames rendered
    // ("player.timing-source" "sample" among its settings).
    explicit FluidSynthSequencer(std::shared_ptr<SynthHost> host, Output output = Output::Device);
    ~FluidSynthSequencer() override;
    FluidSynthSequencer(const FluidSynthSequencer&) = delete;
    FluidSynthSequencer& operator=(const FluidSynthSequencer&) = delete;

    SequencerResult Open(const std::filesystem::path& midiFile) override;
    SequencerResult Play(Completion onDone) override;
    void Stop() override;
    void Close() override;
    std::optional<std::uint32_t> CurrentTick() const override;
    SequencerResult Seek(std::uint32_t tick) override;
    void MuteChannels(std::uint16_t channels) override;
    std::string Warning() const override;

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

    std::shared_ptr<SynthHost> host_;
    Output output_;
    FluidEngine* engine_ = nullptr; // the host's, while this sequencer holds it
    std::atomic<bool> playing_ = false;
    std::jthread watcher_;

    // Held while the end is checked and the notice runs, so that Stop waits
    // for a notice under way; recursive so the notice itself may call Stop.
    std::recursive_mutex noticeMutex_;
    Completion pending_;
    EndOfPiece end_{kTailLimitSeconds};

    std::uint64_t framesRendered_ = 0;
};

} // namespace stochord
