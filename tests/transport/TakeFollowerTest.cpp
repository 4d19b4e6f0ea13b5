/*
 * Checks that a follower sends a take's events at the right frames while the host's transport
 * rolls, stops, jumps, drifts or changes tempo. A test sets a take and a position, runs blocks
 * into a recording sink and compares the whole record with a list built here. That list is usually
 * put together from pieces: the ideal roll up to a frame, the releases due there, then the take
 * played on from a new tick. Where something changes inside a block, the hook processes up to that
 * frame, makes the change and processes the rest, since a change applies from the next frame
 * processed.
 */
#include "transport/TakeFollower.h"

#include "FollowerFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

namespace stochord::test {
namespace {

TransportPosition rollingAt(double quarters, double beatsPerMinute)
{
    // The position holds quarters a second, so 120 beats a minute become 2.
    return {true, quarters, beatsPerMinute / 60};
}

// The frames a block run needs to get past the take's last event.
std::uint64_t blocksFor(const FollowedTake& take, double beatsPerMinute, double rate, std::uint32_t blockSize)
{
    // The result is in blocks. One of the two added makes up for the fraction cut off, the other
    // is spare: a take ending at quarter 1 at 60 beats a minute and 48 kHz needs 187.5 blocks of
    // 256 and gets 189.
    return static_cast<std::uint64_t>(take.lastQuarters() * 60 / beatsPerMinute * rate / blockSize) + 2;
}

// The note-offs that leave `sent` silent, in the follower's order (channel,
// then key).
std::vector<SentMessage> releaseOf(const std::vector<SentMessage>& sent, std::uint64_t frame)
{
    // Counts how often each channel and key is still on. The map's order gives the order of the
    // releases, and a key struck twice without an end gets two.
    std::map<std::pair<int, int>, int> on;
    for (const SentMessage& m : sent) {
        const int kind = m.bytes[0] & 0xF0;
        const auto key = std::make_pair(m.bytes[0] & 0x0F, int(m.bytes[1]));
        if (kind == 0x90 && m.bytes[2] > 0)
            ++on[key];
        else if (kind == 0x80 || kind == 0x90)
            --on[key];
    }
    std::vector<SentMessage> offs;
    for (const auto& [key, count] : on) {
        for (int i = 0; i < count; ++i)
            offs.push_back({frame, noteOff(std::uint8_t(key.first), std::uint8_t(key.second))});
    }
    return offs;
}

std::vector<SentMessage> before(const std::vector<SentMessage>& messages, std::uint64_t frame)
{
    std::vector<SentMessage> kept;
    for (const SentMessage& m : messages) {
        // Strictly earlier: what is due at the frame itself belongs to the piece that follows the
        // change.
        if (m.frame < frame)
            kept.push_back(m);
    }
    return kept;
}

void append(std::vector<SentMessage>& to, const std::vector<SentMessage>& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

// The take's events from index `first` on, played from quarter
// firstTick / 120 at `atFrame`, without the note-offs of notes begun before.
std::vector<SentMessage> playedFrom(const FollowedTake& take, std::uint32_t firstTick, std::uint64_t atFrame,
                                    std::uint32_t beatsPerMinute, std::uint32_t rate)
{
    std::vector<SentMessage> played;
    // Counts the notes begun since firstTick. A note-off that finds 0 belongs to an earlier note,
    // which was released or never sent.
    std::map<std::pair<int, int>, int> on;
    const std::uint64_t per = std::uint64_t(take.division()) * beatsPerMinute;
    for (const FollowedEvent& e : take.events()) {
        if (e.tick < firstTick)
            continue;
        const auto key = std::make_pair(e.bytes[0] & 0x0F, int(e.bytes[1]));
        if ((e.bytes[0] & 0xF0) == 0x80) {
            if (on[key] == 0)
                continue;
            // The counting takes each event that is not a note-off for a note-on, which holds for
            // takes made from a note list.
            --on[key];
        } else {
            ++on[key];
        }
        // The same rounding up as in idealSteadyRoll, but measured from firstTick, so an event on
        // that very tick falls on atFrame.
        const std::uint64_t frame = atFrame + (std::uint64_t(e.tick - firstTick) * rate * 60 + per - 1) / per;
        played.push_back({frame, std::vector<std::uint8_t>(e.bytes.begin(), e.bytes.begin() + e.size)});
    }
    return played;
}

struct SteadyCase {
    std::uint32_t beatsPerMinute;
    std::uint32_t rate;
    std::uint32_t blockSize;
};

class SteadyRoll : public ::testing::TestWithParam<SteadyCase> {};

// Five minutes and more of notes every eighth: the frames hold to the
// exact ones to the end, also where a tick falls exactly on a frame.
TEST_P(SteadyRoll, SendsEveryEventAtTheFrameExactArithmeticGives)
{
    const SteadyCase c = GetParam();
    // Notes come two to a quarter, so five minutes at 60 beats take 600, and 7 more run past them.
    const FollowedTake take = followedTake(alternatingNotes(c.beatsPerMinute * 5 * 2 + 7));
    TakeFollower follower;
    follower.setTake(&take);
    // The only position given in the whole run. From here on the follower has to carry it by
    // itself, block after block.
    follower.setPosition(rollingAt(0, c.beatsPerMinute));
    RecordingSink sink;

    runBlocks(follower, sink, blocksFor(take, c.beatsPerMinute, c.rate, c.blockSize), c.blockSize, c.rate);

    // The run goes past the last event, so nothing may be left to send.
    EXPECT_TRUE(follower.finished());
    const std::vector<SentMessage> ideal = idealSteadyRoll(take, c.beatsPerMinute, c.rate);
    ASSERT_EQ(sink.sent.size(), ideal.size());
    // Asserting stops at the first event out of place; one slip could shift all the later ones and
    // flood the output.
    for (std::size_t i = 0; i < ideal.size(); ++i)
        ASSERT_EQ(sink.sent[i], ideal[i])
            << "event " << i << " sent at " << sink.sent[i].frame << ", due at " << ideal[i].frame;
}

// At 150 beats and 48 kHz a tick is exactly 160 frames, at 60 beats and 44.1 kHz it is 367.5, and
// at 233 beats it never comes out whole. The block sizes include 1000, which is no power of two.
INSTANTIATE_TEST_SUITE_P(Tempos, SteadyRoll,
                         ::testing::Values(SteadyCase{60, 48000, 256}, SteadyCase{150, 48000, 256},
                                           SteadyCase{233, 48000, 256}, SteadyCase{150, 44100, 64},
                                           SteadyCase{233, 96000, 1024}, SteadyCase{60, 44100, 1000}),
                         [](const auto& param) {
                             // Test names may hold only letters, digits and underscores, and must
                             // differ within the suite, as in 150bpm_48000Hz_256frames.
                             const SteadyCase& c = param.param;
                             return std::to_string(c.beatsPerMinute) + "bpm_" + std::to_string(c.rate) +
                                    "Hz_" + std::to_string(c.blockSize) + "frames";
                         });

TEST(TakeFollower, UpdatesMidBlockOnTheCarriedPositionChangeNoFrame)
{
    const std::uint32_t bpm = 233;
    const std::uint32_t rate = 48000;
    const FollowedTake take = followedTake(alternatingNotes(300));
    TakeFollower follower;
    follower.setTake(&take);
    follower.setPosition(rollingAt(0, bpm));
    RecordingSink sink;

    // An update every 100 frames, wherever it falls in the 256-frame blocks.
    runBlocks(follower, sink, blocksFor(take, bpm, rate, 256), 256, rate,
              [&](std::uint64_t block, TakeFollower& f, RecordingSink& out) {
                  std::uint32_t from = 0;
                  // Starts at the first multiple of 100 that is not before the block: block 1
                  // begins at frame 256 and gets updates at 300, 400 and 500. In block 0 the first
                  // falls on frame 0, so the range processed before it is empty.
                  for (std::uint64_t at = (block * 256 + 99) / 100 * 100; at < (block + 1) * 256; at += 100) {
                      const auto split = static_cast<std::uint32_t>(at - block * 256);
                      // The end of the range is not included, so each frame is processed once and
                      // the update applies from the split on.
                      f.process(from, split, rate, out);
                      // The position agrees with the carried one except for rounding in the last
                      // digits. Taken for a jump, it would release notes or move an event by a
                      // frame.
                      f.setPosition(rollingAt(double(at) * bpm / 60 / rate, bpm));
                      from = split;
                  }
                  // What is left after the last update.
                  f.process(from, 256, rate, out);
                  return true;
              });

    EXPECT_EQ(sink.sent, idealSteadyRoll(take, bpm, rate));
}

TEST(TakeFollower, ATempoChangeMidBlockTimesWhatFollowsAtTheNewTempo)
{
    const FollowedTake take = followedTake(alternatingNotes(8));
    TakeFollower follower;
    follower.setTake(&take);
    follower.setPosition(rollingAt(0, 60));
    RecordingSink sink;

    // Quarter 1 is frame 48000, in the middle of block 187.
    runBlocks(follower, sink, 600, 256, 48000, [](std::uint64_t block, TakeFollower& f, RecordingSink& out) {
        if (block != 187)
            return false;
        // Block 187 begins at frame 47872, so frame 128 in it is 48000.
        f.process(0, 128, 48000, out);
        f.setPosition(rollingAt(1, 120));
        f.process(128, 256, 48000, out);
        return true;
    });

    // At 60 beats a tick is 400 frames, afterwards 200. The note before quarter 1 ends at tick
    // 110, so none sounds across the change and no release is expected.
    std::vector<SentMessage> expected = before(idealSteadyRoll(take, 60, 48000), 48000);
    append(expected, playedFrom(take, 120, 48000, 120, 48000));
    EXPECT_EQ(sink.sent, expected);
}

class DriftingMaster : public ::testing::TestWithParam<double> {};

// A master whose reported position runs ahead of or behind its frame count
// is followed: every event once, in order, no relocate's note-offs.
TEST_P(DriftingMaster, IsFollowedWithoutLosingOrDoublingAnEvent)
{
    const double drift = GetParam();
    for (const double bpm : {60.0, 150.0, 233.0}) {
        const FollowedTake take = followedTake(alternatingNotes(400));
        TakeFollower follower;
        follower.setTake(&take);
        RecordingSink sink;
        // The reported position moves at bpm * drift, so a master that lags needs more blocks to
        // reach the end.
        runBlocks(follower, sink, blocksFor(take, bpm * drift, 48000, 256), 256, 48000,
                  [&](std::uint64_t block, TakeFollower& f, RecordingSink&) {
                      // The master's count in whole ticks of 1920 to the beat, as a BBT gives it.
                      const double quarters = double(block) * 256 * bpm / 60 / 48000 * drift;
                      // The floor makes the position step unevenly, and the tempo reported stays
                      // bpm whatever the drift. Each update therefore differs a little from what
                      // the follower carried, and must be followed without being taken for a
                      // relocate.
                      f.setPosition(rollingAt(std::floor(quarters * 1920) / 1920, bpm));
                      return false;
                  });

        EXPECT_TRUE(follower.finished()) << bpm;
        // Releases sent for a supposed jump would show here as extra messages.
        ASSERT_EQ(sink.sent.size(), take.events().size()) << bpm;
        for (std::size_t i = 0; i < sink.sent.size(); ++i) {
            const FollowedEvent& e = take.events()[i];
            ASSERT_EQ(sink.sent[i].bytes,
                      std::vector<std::uint8_t>(e.bytes.begin(), e.bytes.begin() + e.size))
                << bpm << " event " << i;
            // Within a block of where the master's own position reaches it.
            const double due = e.quarters / drift * 60 / bpm * 48000;
            EXPECT_NEAR(double(sink.sent[i].frame), due, 256 + 1) << bpm << " event " << i;
        }
    }
}

// A master that tells its position only on changes, and whose position has
// fallen 2.3 % behind its frame count by then (30 quarters on, 0.69 behind):
// followed, the notes already sent not sent again.
TEST(TakeFollower, AnUpdateLongAfterTheLastFromAMasterFallenBehindIsFollowed)
{
    const FollowedTake take = followedTake(alternatingNotes(120));
    TakeFollower follower;
    follower.setTake(&take);
    follower.setPosition(rollingAt(0, 120));
    RecordingSink sink;
    // The whole division gives block 2812, just short of quarter 30.
    const std::uint64_t updateBlock = 30 * 24000 / 256; // quarter 30 at 120 bpm
    // The 100 more blocks make up for the 0.69 quarters lost, about 16 600 frames or 65 blocks.
    runBlocks(follower, sink, blocksFor(take, 120, 48000, 256) + 100, 256, 48000,
              [&](std::uint64_t block, TakeFollower& f, RecordingSink&) {
                  // The step back is longer than the half quarter between two notes, so events
                  // already sent lie ahead of the new position again.
                  if (block == updateBlock)
                      f.setPosition(rollingAt(f.quarters() * (1 - 0.023), 120));
                  return false;
              });

    EXPECT_TRUE(follower.finished());
    // With the frames in order as well, an equal count means that no event was repeated and none
    // dropped.
    ASSERT_EQ(sink.sent.size(), take.events().size());
    for (std::size_t i = 0; i + 1 < sink.sent.size(); ++i)
        EXPECT_LE(sink.sent[i].frame, sink.sent[i + 1].frame);
}

// At 1.0 there is no drift, which leaves the rounding to whole ticks as the only disturbance.
INSTANTIATE_TEST_SUITE_P(AheadAndBehind, DriftingMaster, ::testing::Values(1.023, 0.977, 1.0));

TEST(TakeFollower, AStopSilencesAtItsFrameAndRollingOnGoesOnFromThere)
{
    const std::uint32_t bpm = 150; // a tick is 160 frames
    const FollowedTake take = followedTake(alternatingNotes(40));
    TakeFollower follower;
    follower.setTake(&take);
    follower.setPosition(rollingAt(0, bpm));
    RecordingSink sink;
    // Stopped at frame 32 of block 28 (frame 7200, tick 45: the first note
    // sounding) for twenty blocks, then rolling on from where it stopped.
    const std::uint64_t stopFrame = 28 * 256 + 32;
    const double stopQuarters = 45.0 / 120;
    const std::uint64_t resumeFrame = 48 * 256;
    runBlocks(follower, sink, 2000, 256, 48000,
              [&](std::uint64_t block, TakeFollower& f, RecordingSink& out) {
                  if (block == 28) {
                      f.process(0, 32, 48000, out);
                      // Rolling is false from here, with the position at the tick where the roll
                      // had arrived.
                      f.setPosition({false, stopQuarters, bpm / 60.0});
                      f.process(32, 256, 48000, out);
                      EXPECT_FALSE(f.rolling());
                      // The rest of the block was processed while stopped and must not have moved
                      // the position.
                      EXPECT_DOUBLE_EQ(f.quarters(), stopQuarters);
                      return true;
                  }
                  if (block == 48)
                      f.setPosition(rollingAt(stopQuarters, bpm));
                  return false;
              });

    std::vector<SentMessage> expected = before(idealSteadyRoll(take, bpm, 48000), stopFrame);
    // The first note runs from tick 0 to 50, so at tick 45 it is the one note to release.
    ASSERT_EQ(releaseOf(expected, stopFrame).size(), 1u);
    append(expected, releaseOf(expected, stopFrame));
    // A stop also sends All Notes Off on each channel of the take, after the single releases. The
    // relocate tests below expect none.
    append(expected, {{stopFrame, allNotesOff(0)}, {stopFrame, allNotesOff(1)}});
    // The note-off at tick 50 is not sent again after the stop released its note. The first event
    // after resuming is tick 60, at frame 12288 + 15 * 160 = 14688.
    append(expected, playedFrom(take, 45, resumeFrame, bpm, 48000));
    EXPECT_EQ(sink.sent, expected);
    EXPECT_TRUE(follower.finished());
}

TEST(TakeFollower, SendFromPlaysAtOnceWhatALateStartPassed_AndNothingTwice)
{
    const std::uint32_t bpm = 150; // a tick is 160 frames
    const FollowedTake take = followedTake(alternatingNotes(20));
    TakeFollower follower;
    follower.setTake(&take);
    // The start is heard of when the position is already at tick 36.
    follower.setPosition(rollingAt(36.0 / 120, bpm));
    // Asks for the events since quarter 0 that the position has already passed. Here that is the
    // note-on at tick 0, whose note is still sounding at tick 36.
    follower.sendFrom(0);
    RecordingSink sink;
    runBlocks(follower, sink, 1000, 256, 48000, [](std::uint64_t block, TakeFollower& f, RecordingSink&) {
        if (block == 3)
            f.sendFrom(0); // what is sent stays sent
        return false;
    });

    // The roll from tick 0, 36 ticks earlier, the events passed at frame 0.
    std::vector<SentMessage> expected = playedFrom(take, 0, 0, bpm, 48000);
    // Tick 36 is frame 5760, so the note-off at tick 50 moves from 8000 to 2240. The comparison
    // guards the unsigned subtraction: the event at tick 0 goes to frame 0 instead of wrapping.
    for (SentMessage& m : expected)
        m.frame = m.frame > 36 * 160 ? m.frame - 36 * 160 : 0;
    EXPECT_EQ(sink.sent, expected);
    EXPECT_TRUE(follower.finished());
}

struct RelocateCase {
    const char* name;
    std::uint64_t atFrame; // where the host jumps
    std::uint32_t toTick;  // to which tick
};

class Relocate : public ::testing::TestWithParam<RelocateCase> {};

// At 60 beats a minute and 48 kHz a tick is 400 frames.
TEST_P(Relocate, ReleasesWhatSoundsAndGoesOnFromTheNewPosition)
{
    const RelocateCase c = GetParam();
    const FollowedTake take = followedTake(alternatingNotes(60));
    TakeFollower follower;
    follower.setTake(&take);
    follower.setPosition(rollingAt(0, 60));
    RecordingSink sink;
    // The frame of the jump is split into its block and the offset in it, because the hook works
    // block by block.
    const std::uint64_t block = c.atFrame / 256;
    const auto offset = static_cast<std::uint32_t>(c.atFrame % 256);
    // Forty seconds after the jump are enough even from tick 0: the take ends at tick 3590, about
    // 30 seconds in.
    runBlocks(follower, sink, block + 48000 * 40 / 256, 256, 48000,
              [&](std::uint64_t b, TakeFollower& f, RecordingSink& out) {
                  if (b != block)
                      return false;
                  // Events before the jump must be out at the old position first.
                  f.process(0, offset, 48000, out);
                  f.setPosition(rollingAt(c.toTick / 120.0, 60));
                  f.process(offset, 256, 48000, out);
                  return true;
              });

    std::vector<SentMessage> expected = before(idealSteadyRoll(take, 60, 48000), c.atFrame);
    // Guards the cases themselves: each must jump while a note sounds, or the release would go
    // untested.
    ASSERT_FALSE(releaseOf(expected, c.atFrame).empty());
    append(expected, releaseOf(expected, c.atFrame));
    // A note already begun at the target tick stays out, together with its note-off; one that
    // starts exactly there plays at once.
    append(expected, playedFrom(take, c.toTick, c.atFrame, 60, 48000));
    EXPECT_EQ(sink.sent, expected);
}

// The jumps leave from inside notes, at ticks 490, 1210, 130 and 10. Ticks 125 and 1230 lie inside
// other notes, which must stay silent, while ticks 0 and 1800 are where a note starts. The odd 77
// and 5 frames put a jump between two ticks.
INSTANTIATE_TEST_SUITE_P(BackAndForward, Relocate,
                         ::testing::Values(RelocateCase{"Back", 400 * 490 + 77, 125},
                                           RelocateCase{"BackToTheStart", 400 * 1210, 0},
                                           RelocateCase{"ForwardIntoANote", 400 * 130 + 5, 1230},
                                           RelocateCase{"ForwardOntoANote", 400 * 10, 1800}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(TakeFollower, ATakeChangedWhileRollingReleasesTheOldAndPlaysTheNewFromThere)
{
    const FollowedTake first = followedTake(alternatingNotes(60));
    std::vector<Note> notes = alternatingNotes(60);
    // Five ticks later and an octave higher, so no event of the second take can pass for one of
    // the first.
    for (Note& n : notes) {
        n.tick += 5;
        n.key = std::uint8_t(n.key + 12);
    }
    const FollowedTake second = followedTake(notes);
    TakeFollower follower;
    follower.setTake(&first);
    follower.setPosition(rollingAt(0, 60));
    RecordingSink sink;
    // Frame 492000 is tick 1230, in the middle of block 1921.
    const std::uint64_t changeFrame = 400 * 1230;
    runBlocks(follower, sink, 1921 + 48000 * 40 / 256, 256, 48000,
              [&](std::uint64_t b, TakeFollower& f, RecordingSink& out) {
                  // Block 1921 begins at frame 491 776, and 224 frames later is the change.
                  if (b != 1921)
                      return false;
                  f.process(0, 224, 48000, out);
                  // No position is set with the new take, so the follower has to go on from the
                  // one it carries.
                  f.setTake(&second);
                  f.process(224, 256, 48000, out);
                  return true;
              });

    std::vector<SentMessage> expected = before(idealSteadyRoll(first, 60, 48000), changeFrame);
    // The first take's note from tick 1200 to 1250 is sounding at tick 1230 and has to be
    // released.
    ASSERT_FALSE(releaseOf(expected, changeFrame).empty());
    append(expected, releaseOf(expected, changeFrame));
    // The second take's note begun before tick 1230 is left out, with its note-off.
    append(expected, playedFrom(second, 1230, changeFrame, 60, 48000));
    EXPECT_EQ(sink.sent, expected);
    EXPECT_TRUE(follower.finished());
}

TEST(TakeFollower, NoTakeOrATakeSetWhileStoppedSendsNothing)
{
    const FollowedTake take = followedTake(alternatingNotes(4));
    TakeFollower follower;
    RecordingSink sink;
    follower.setPosition(rollingAt(0, 120));
    runBlocks(follower, sink, 10, 256, 48000);
    // Without a take there is nothing to have finished, even when rolling.
    EXPECT_FALSE(follower.finished());
    // Stopping with no take has no channels to silence, so not even All Notes Off may go out.
    follower.setPosition({false, 0, 2});
    runBlocks(follower, sink, 1, 256, 48000);
    // A take given during a stop waits: the ten blocks after it send nothing.
    follower.setTake(&take);
    runBlocks(follower, sink, 10, 256, 48000);
    EXPECT_TRUE(sink.sent.empty());
    // Then, rolling from a position past its end, it has nothing left.
    follower.setPosition(rollingAt(100, 120));
    runBlocks(follower, sink, 10, 256, 48000);
    EXPECT_TRUE(sink.sent.empty());
    // The take ends at tick 230, before quarter 2, so from quarter 100 it is finished without
    // having sent an event.
    EXPECT_TRUE(follower.finished());
}

TEST(TakeFollower, MutedChannelsAreLeftOutAndNotesSoundingOnThemReleased)
{
    const FollowedTake take = followedTake(alternatingNotes(20));
    const std::vector<SentMessage> ideal = idealSteadyRoll(take, 60, 48000);
    // Tick 70 (frame 28000, block 109 at 96) is inside channel 1's first note.
    TakeFollower follower;
    follower.setTake(&take);
    follower.setPosition(rollingAt(0, 60));
    RecordingSink sink;
    runBlocks(follower, sink, 48000 * 12 / 256, 256, 48000,
              [](std::uint64_t b, TakeFollower& f, RecordingSink& out) {
                  if (b != 109)
                      return false;
                  f.process(0, 96, 48000, out);
                  // The argument is a mask with one bit per channel, so this mutes channel 1
                  // alone.
                  f.muteChannels(1u << 1);
                  f.process(96, 256, 48000, out);
                  return true;
              });

    std::vector<SentMessage> expected = before(ideal, 28000);
    // Only the muted channel gets its release and All Notes Off; channel 0 is left alone.
    append(expected, {{28000, noteOff(1, 61)}, {28000, allNotesOff(1)}});
    for (const SentMessage& m : ideal) {
        // Channel 0 goes on at its old frames. The muted note's own note-off at tick 110 is
        // missing, since the release already ended it.
        if (m.frame >= 28000 && (m.bytes[0] & 0x0F) == 0)
            expected.push_back(m);
    }
    EXPECT_EQ(sink.sent, expected);
}

TEST(TakeFollower, AFullOutputDropsMessagesAndNeverReleasesANoteItDidNotSend)
{
    // Eight notes at once, and the output takes three messages a block.
    std::vector<Note> chord;
    for (std::uint8_t k = 0; k < 8; ++k)
        chord.push_back({0, 120, 0, std::uint8_t(60 + k)});
    const FollowedTake take = followedTake(chord);
    TakeFollower follower;
    follower.setTake(&take);
    follower.setPosition(rollingAt(0, 60));
    // At frame 0 three note-ons get through and five are refused. At tick 120, frame 48000, eight
    // note-offs fall due, again with room for three. They must go to the notes that were really
    // sent, because a note-off for a refused one would take the place of one that is needed.
    RecordingSink sink(3);
    runBlocks(follower, sink, 300, 256, 48000);

    EXPECT_TRUE(follower.finished());
    // Three note-ons and their three note-offs.
    EXPECT_EQ(sink.sent.size(), 6u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sink.sent[i].frame, 0u);
        EXPECT_EQ(sink.sent[i].bytes[0], 0x90);
        EXPECT_EQ(sink.sent[3 + i].frame, 48000u);
        // Each note-off must carry the key of a note-on that got through, in the same order.
        EXPECT_EQ(sink.sent[3 + i].bytes, noteOff(0, sink.sent[i].bytes[1]));
    }
}

TEST(TakeFollower, SilenceSendsTheReleaseAtTheFrameGiven)
{
    const FollowedTake take = followedTake(alternatingNotes(4));
    TakeFollower follower;
    follower.setTake(&take);
    follower.setPosition(rollingAt(0, 60));
    RecordingSink sink;
    // A hundred frames are enough to send the first note-on, which then stays sounding.
    follower.process(0, 100, 48000, sink);
    follower.silence(100, sink);
    // The second call finds no note sounding, so it sends All Notes Off on both channels and no
    // further note-off.
    follower.silence(101, sink);

    const std::vector<SentMessage> expected = {{0, {0x90, 60, 100}},  {100, noteOff(0, 60)},
                                               {100, allNotesOff(0)}, {100, allNotesOff(1)},
                                               {101, allNotesOff(0)}, {101, allNotesOff(1)}};
    EXPECT_EQ(sink.sent, expected);
    // Silencing does not move the position: it stays where the hundred processed frames brought
    // it, at one quarter a second.
    EXPECT_NEAR(follower.quarters(), 100.0 / 48000, 1e-12);
}

} // namespace
} // namespace stochord::test
