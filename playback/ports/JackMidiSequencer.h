#pragma once

#include "playback/Sequencer.h"

#include "midi/SoundingNotes.h"
#include "midi/TimedMidiEvents.h"
#include "playback/ports/CycleEvents.h"
#include "playback/ports/MidiClock.h"
#include "transport/FollowedTake.h"
#include "transport/TakeFollower.h"
#include <jack/types.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace stochord {

class LinkSession;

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
//
// Following the JACK transport, the piece keeps the transport's time instead:
// nothing is sent while it is stopped; rolling, the event at tick t goes out
// at the frame where the transport's position reaches t / division quarter
// notes, the position taken from the timebase master's bar, beat and tick
// (its tempo and metre followed at each cycle), or without a master from the
// transport's frame through the piece's own tempo map. A stop silences every
// note within the cycle, a locate goes on from the new place. Following the
// Link session instead, the position is the session's at each cycle's first
// frame, bar 1 on a bar line of the session. With the clock,
// MIDI clock goes out beside the piece at its tempo or the transport's.
class JackMidiSequencer : public Sequencer {
public:
    struct Options {
        std::optional<std::string> connectTo; // a JACK input port, "client:port"
        std::string clientName = "Stochord";
        bool followTransport = false;
        bool followLink = false; // the Link session's time instead (where built with Link)
        bool sendClock = false;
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
    bool Waiting() const override;

    // The full name of our port ("Stochord:Stochord"); empty when not open.
    std::string portName() const;

private:
    enum class State : int { Idle, Playing, StopAsked, Silenced, Ended };

    static int processThunk(std::uint32_t frames, void* self);
    static void shutdownThunk(jack_status_t code, const char* reason, void* self);
    int process(std::uint32_t frames);
    int processFollowing(std::uint32_t frames, void* buffer, State state);
    bool following() const { return options_.followTransport || options_.followLink; }
    TransportPosition transportPosition(std::uint32_t* frame, bool* fromMaster, bool* starting) const;
    TransportPosition linkPosition() const;
    void writeClockUpTo(std::uint64_t before, std::uint64_t elapsed, std::uint32_t& lastOffset, void* buffer);
    void watch(std::stop_token stop);
    void notify(std::string interruption);
    void askForSilence();
    void endWatcher();

    Options options_;
    jack_client_t* client_ = nullptr;
    jack_port_t* port_ = nullptr;
    TimedMidiFile file_;
    std::vector<std::uint64_t> eventFrames_; // from the piece's start, at the server's rate
    std::vector<std::uint64_t> clockFrames_; // the piece's own clock pulses, likewise
    std::optional<FollowedTake> followed_;
    std::unique_ptr<LinkSession> link_; // joined from Open to Close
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
    std::size_t nextPulse_ = 0;      // into clockFrames_
    std::uint8_t announcePulse_ = 0; // Start or Continue before that pulse; 0: none

    // Following the transport; process thread only while playing.
    TakeFollower follower_;
    MidiClock clock_;
    CycleEvents takeEvents_;
    CycleEvents clockEvents_;
    bool rolled_ = false;      // rolling in the last cycle
    double cycleQuarters_ = 0; // the position at the last cycle's frame 0
    std::atomic<double> playedQuarters_ = 0;
    std::atomic<bool> waiting_ = false;

    std::jthread watcher_;
    mutable std::mutex mutex_; // the notice and the interruption
    Completion pending_;
    std::string interruption_;
};

} // namespace stochord
