#pragma once

#include "playback/Sequencer.h"

#include "midi/SoundingNotes.h"
#include "midi/TimedMidiEvents.h"
#include <jack/types.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace stochord {

// The JACK MIDI input ports there are now ("client:port"), without our own;
// empty when no JACK server runs. Never starts a server.
std::vector<std::string> jackMidiInputs();

// Plays a MIDI file to a JACK MIDI output port of our own, client and port
// both named "Stochord", and connects it to another program's input when told
// which. Each event is written in the process cycle that holds its time in
// the file, at its frame offset in that cycle, counted from the cycle the
// piece started in. A thread of its own sends the completion notice and
// watches the port's connections: when every program it played to has gone,
// playback stops with a line naming the port (Interruption()).
class JackMidiSequencer : public Sequencer {
public:
    struct Options {
        std::optional<std::string> connectTo; // a JACK input port, "client:port"
        std::string clientName = "Stochord";
    };

    explicit JackMidiSequencer(Options options);
    ~JackMidiSequencer() override;
    JackMidiSequencer(const JackMidiSequencer&) = delete;
    JackMidiSequencer& operator=(const JackMidiSequencer&) = delete;

    SequencerResult Open(const std::filesystem::path& midiFile) override;
    SequencerResult Play(Completion onDone) override;
    void Stop() override;
    void Close() override;
    std::optional<std::uint32_t> CurrentTick() const override;
    std::string Interruption() const override;
    SequencerResult Seek(std::uint32_t tick) override;
    void MuteChannels(std::uint16_t channels) override;

    // The full name of our port ("Stochord:Stochord"); empty when not open.
    std::string portName() const;

private:
    enum class State : int { Idle, Playing, StopAsked, Silenced, Ended };

    static int processThunk(std::uint32_t frames, void* self);
    static void shutdownThunk(jack_status_t code, const char* reason, void* self);
    int process(std::uint32_t frames);
    void watch(std::stop_token stop);
    void notify(std::string interruption);
    void askForSilence();
    void endWatcher();

    Options options_;
    jack_client_t* client_ = nullptr;
    jack_port_t* port_ = nullptr;
    TimedMidiFile file_;
    std::vector<std::uint64_t> eventFrames_; // from the piece's start, at the server's rate
    std::uint64_t totalFrames_ = 0;
    double sampleRate_ = 48000;

    // Shared with the process thread.
    std::atomic<State> state_ = State::Idle;
    std::atomic<bool> serverGone_ = false;
    std::atomic<std::uint64_t> elapsed_ = 0; // frames played since the start
    std::atomic<std::uint64_t> cycles_ = 0;  // process cycles since Open
    std::atomic<std::int64_t> seekTo_ = -1;  // frames from the start; -1: none asked
    std::atomic<std::uint16_t> muted_ = 0;
    std::uint16_t mutedBefore_ = 0; // process thread only
    bool started_ = false;          // process thread only, while playing
    std::uint32_t startFrame_ = 0;
    std::size_t next_ = 0;
    SoundingNotes sounding_;

    std::jthread watcher_;
    mutable std::mutex mutex_; // the notice and the interruption
    Completion pending_;
    std::string interruption_;
};

} // namespace stochord
