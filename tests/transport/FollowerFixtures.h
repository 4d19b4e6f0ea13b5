#pragma once

#include "transport/FollowedTake.h"
#include "transport/MidiSink.h"
#include "transport/TakeFollower.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace stochord::test {

struct Note {
    std::uint32_t tick;
    std::uint32_t length;
    std::uint8_t channel;
    std::uint8_t key;
};

// A format-0 file of division 120 with the notes given.
std::string midiOfNotes(const std::vector<Note>& notes);

// `count` notes of 50 ticks, one every 60, alternating channels 0 and 1.
std::vector<Note> alternatingNotes(std::uint32_t count);

FollowedTake followedTake(const std::vector<Note>& notes);

struct SentMessage {
    std::uint64_t frame; // from the first block's frame 0
    std::vector<std::uint8_t> bytes;
    bool operator==(const SentMessage&) const = default;
};
// For the failure messages: "frame: 90 3c 64".
void PrintTo(const SentMessage& message, std::ostream* out);

// Keeps what is written, at frames counted over all blocks; takes at most
// `capacity` messages a block.
class RecordingSink : public MidiSink {
public:
    explicit RecordingSink(std::size_t capacity = SIZE_MAX) : capacity_(capacity) {}

    void startBlock(std::uint64_t firstFrame)
    {
        blockStart_ = firstFrame;
        inBlock_ = 0;
    }
    bool write(std::uint32_t frame, const std::uint8_t* bytes, std::uint32_t size) override;

    std::vector<SentMessage> sent;

private:
    std::size_t capacity_;
    std::uint64_t blockStart_ = 0;
    std::size_t inBlock_ = 0;
};

// Runs `blocks` blocks of `blockSize` frames; `beforeBlock(block, follower)`
// may update the position at frame 0 (or split the block itself and return
// true when it processed it).
using BlockHook = std::function<bool(std::uint64_t block, TakeFollower&, RecordingSink&)>;
void runBlocks(TakeFollower& follower, RecordingSink& sink, std::uint64_t blocks, std::uint32_t blockSize,
               double sampleRate, const BlockHook& beforeBlock = {});

// The take's events as sent, at the frames exact arithmetic gives for a
// steady roll from quarter 0 at frame 0 and `beatsPerMinute` quarters a
// minute: the first frame f with f × bpm / 60 / rate ≥ tick / 120.
std::vector<SentMessage> idealSteadyRoll(const FollowedTake& take, std::uint32_t beatsPerMinute,
                                         std::uint32_t sampleRate);

std::vector<std::uint8_t> noteOff(std::uint8_t channel, std::uint8_t key);
std::vector<std::uint8_t> allNotesOff(std::uint8_t channel);

} // namespace stochord::test
