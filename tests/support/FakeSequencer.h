#pragma once

#include "playback/Sequencer.h"

#include <mutex>
#include <string>
#include <vector>

namespace stochord {

// A sequencer that makes no sound, for tests of what drives one. It records
// every call in order ("open <path>", "play", "stop", "close", "seek <tick>",
// "mute <channels>"), fails Open or
// Play when told to, and sends the completion notice when a test asks.
// CurrentTick() is not recorded; it answers what the test set.
class FakeSequencer : public Sequencer {
public:
    SequencerResult Open(const std::filesystem::path& midiFile) override;
    SequencerResult Play(Completion onDone) override;
    void Stop() override;
    void Close() override;
    std::optional<std::uint32_t> CurrentTick() const override;
    // Recorded as "seek <tick>"; while playing it also sets CurrentTick().
    SequencerResult Seek(std::uint32_t tick) override;
    // Recorded as "mute" and the muted channels numbered 1..16: "mute 2 10".
    void MuteChannels(std::uint16_t channels) override;
    std::string Warning() const override;
    bool Waiting() const override;

    // The next Opens fail with this reason; an empty reason makes them succeed.
    void failOpen(std::string reason);
    // The next Plays fail (with a reason of the fake's own) or succeed.
    void failPlay(bool fail);

    // Sends the completion notice of the current Play, as the end of the piece
    // would, on the calling thread. Returns false when none is due: nothing is
    // playing, it was stopped, or the notice was already sent.
    bool finishPiece();

    // What Warning() and Waiting() answer from now on.
    void setWarning(std::string warning);
    void setWaiting(bool waiting);

    // What CurrentTick() answers from now on.
    void setCurrentTick(std::optional<std::uint32_t> tick);

    std::vector<std::string> calls() const;
    bool isOpen() const;
    bool isPlaying() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    std::string openFailure_;
    bool playFails_ = false;
    bool open_ = false;
    Completion pending_;
    std::optional<std::uint32_t> currentTick_;
    std::string warning_;
    bool waiting_ = false;
};

} // namespace stochord
