#pragma once

#include "midi/TimedMidiEvents.h"
#include "playback/Sequencer.h"
#include "playback/ports/AlsaEventFeed.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace stochord {

// The ALSA sequencer's writable ports ("client:port" by name), without our
// own and the system's; empty where there is no sequencer device.
std::vector<std::string> alsaMidiInputs();

// Plays a MIDI file to an ALSA sequencer port of our own, client and port both
// named "Stochord", and subscribes another program's input to it when told
// which. Events are queued ahead with their times on a sequencer queue of our
// own (real time, from the file's tempo map), so the kernel sends each at its
// time; a feeder thread keeps the queue about half a second ahead, sends the
// completion notice and checks that the destination is still there.
class AlsaMidiSequencer : public Sequencer {
public:
    struct Options {
        std::optional<std::string> connectTo; // an ALSA port, "client:port" by name
    };

    explicit AlsaMidiSequencer(Options options);
    ~AlsaMidiSequencer() override;
    AlsaMidiSequencer(const AlsaMidiSequencer&) = delete;
    AlsaMidiSequencer& operator=(const AlsaMidiSequencer&) = delete;

    SequencerResult Open(const std::filesystem::path& midiFile) override;
    SequencerResult Play(Completion onDone) override;
    void Stop() override;
    void Close() override;
    std::optional<std::uint32_t> CurrentTick() const override;
    std::string Interruption() const override;
    // Not on the ALSA sequencer yet: it says so.
    SequencerResult Seek(std::uint32_t tick) override;
    void MuteChannels(std::uint16_t channels) override;

private:
    void feed(std::stop_token stop);
    bool output(const snd_seq_event_t& event);
    void silence();
    double queueSeconds() const;
    bool destinationThere() const;
    void notify(std::string interruption);
    void endFeeder();

    Options options_;
    snd_seq_t* seq_ = nullptr;
    int port_ = -1;
    int queue_ = -1;
    int destClient_ = -1;
    int destPort_ = -1;
    TimedMidiFile file_;

    std::atomic<bool> playing_ = false;
    std::atomic<std::uint16_t> muted_ = 0;
    std::jthread feeder_;
    std::mutex seqMutex_; // the sequencer handle and the feed: the feeder and Stop
    AlsaEventFeed feed_;

    mutable std::mutex mutex_;
    Completion pending_;
    std::string interruption_;
};

} // namespace stochord
