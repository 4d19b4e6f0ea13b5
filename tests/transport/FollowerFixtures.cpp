/*
 * Builds takes from short note lists, runs a follower over blocks and records what it sends, for
 * comparison with frames worked out in whole numbers. A note list becomes MIDI bytes first and
 * goes through FollowedTake's own parser, so the tests use takes made the way a real file makes
 * them. runBlocks tells the sink where each block begins before anything is processed, which lets
 * the sink turn frames within a block into frames of the whole run.
 */
#include "FollowerFixtures.h"

#include "tests/midi/SmfBytes.h"

#include <algorithm>
#include <stdexcept>

namespace stochord::test {

std::string midiOfNotes(const std::vector<Note>& notes)
{
    struct At {
        std::uint32_t tick;
        // 0 for a note-off and 1 for a note-on. At the same tick the off goes first, or a key
        // struck again just as it ends would be cut off at once.
        int order;
        std::string bytes;
    };
    std::vector<At> events;
    for (const Note& n : notes) {
        events.push_back({n.tick, 1, {char(0x90 | n.channel), char(n.key), char(100)}});
        events.push_back({n.tick + n.length, 0, {char(0x80 | n.channel), char(n.key), char(0)}});
    }
    // Being stable, the sort leaves events of the same tick and kind in the order of the note
    // list, so a chord comes out in a known order.
    std::stable_sort(events.begin(), events.end(), [](const At& a, const At& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::string track;
    std::uint32_t last = 0;
    for (const At& e : events) {
        // The file stores the distance from the event before. The sort keeps that from going below
        // 0, which would wrap in unsigned arithmetic.
        track += varLen(e.tick - last) + e.bytes;
        last = e.tick;
    }
    track += endOfTrack();
    return smfHeader(0, 1, 120) + trackChunk(track);
}

std::vector<Note> alternatingNotes(std::uint32_t count)
{
    std::vector<Note> notes;
    // Ten ticks of silence follow each note, so no two overlap. Note 13 starts at tick 780 on
    // channel 1 with key 61.
    for (std::uint32_t i = 0; i < count; ++i)
        notes.push_back({60 * i, 50, std::uint8_t(i % 2), std::uint8_t(60 + i % 12)});
    return notes;
}

FollowedTake followedTake(const std::vector<Note>& notes)
{
    std::string reason;
    auto take = FollowedTake::fromMidi(midiOfNotes(notes), &reason);
    // Throwing ends the calling test with the parser's reason, so callers get a take without
    // checking for one.
    if (!take)
        throw std::runtime_error(reason);
    return std::move(*take);
}

bool RecordingSink::write(std::uint32_t frame, const std::uint8_t* bytes, std::uint32_t size)
{
    // A full block refuses the message and records nothing; the false tells the follower it was
    // not sent.
    if (inBlock_ >= capacity_)
        return false;
    ++inBlock_;
    sent.push_back({blockStart_ + frame, std::vector<std::uint8_t>(bytes, bytes + size)});
    return true;
}

void runBlocks(TakeFollower& follower, RecordingSink& sink, std::uint64_t blocks, std::uint32_t blockSize,
               double sampleRate, const BlockHook& beforeBlock)
{
    for (std::uint64_t block = 0; block < blocks; ++block) {
        sink.startBlock(block * blockSize);
        // A hook that returns true has processed the block itself, and processing it again would
        // advance the follower twice.
        if (beforeBlock && beforeBlock(block, follower, sink))
            continue;
        follower.process(0, blockSize, sampleRate, sink);
    }
}

std::vector<SentMessage> idealSteadyRoll(const FollowedTake& take, std::uint32_t beatsPerMinute,
                                         std::uint32_t sampleRate)
{
    std::vector<SentMessage> ideal;
    const std::uint64_t per = std::uint64_t(take.division()) * beatsPerMinute;
    for (const FollowedEvent& e : take.events()) {
        // Rounds the division up, so an event is never early. At 233 beats a minute and 48 kHz,
        // tick 50 is 144 000 000 / 27 960 = 5150.2 and goes to frame 5151; a tick that falls
        // exactly on a frame stays there. Whole 64-bit numbers keep rounding errors from building
        // up over a long roll.
        const std::uint64_t frame = (std::uint64_t(e.tick) * sampleRate * 60 + per - 1) / per;
        ideal.push_back({frame, std::vector<std::uint8_t>(e.bytes.begin(), e.bytes.begin() + e.size)});
    }
    return ideal;
}

void PrintTo(const SentMessage& message, std::ostream* out)
{
    *out << message.frame << ":";
    // Without the cast a byte would print as a character. The stream goes back to decimal for the
    // next frame number.
    for (const std::uint8_t b : message.bytes)
        *out << ' ' << std::hex << int(b) << std::dec;
}

std::vector<std::uint8_t> noteOff(std::uint8_t channel, std::uint8_t key)
{
    return {std::uint8_t(0x80 | channel), key, 0};
}

std::vector<std::uint8_t> allNotesOff(std::uint8_t channel)
{
    // Controller 123 with value 0 is MIDI's All Notes Off.
    return {std::uint8_t(0xB0 | channel), 123, 0};
}

} // namespace stochord::test
