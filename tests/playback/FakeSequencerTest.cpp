#include "tests/support/FakeSequencer.h"

#include <gtest/gtest.h>

#include <thread>

namespace stochord {
namespace {

using Calls = std::vector<std::string>;

TEST(FakeSequencer, RecordsTheFourCallsInOrder_AndSendsTheNoticeOnce)
{
    FakeSequencer sequencer;
    int notices = 0;

    ASSERT_TRUE(sequencer.Open("/tmp/1234.mid"));
    ASSERT_TRUE(sequencer.Play([&] { ++notices; }));
    EXPECT_TRUE(sequencer.isPlaying());
    EXPECT_TRUE(sequencer.finishPiece());
    // The first call used up the notice, so this one has nothing to deliver and the count stays at
    // 1.
    EXPECT_FALSE(sequencer.finishPiece());
    sequencer.Stop();
    sequencer.Close();

    EXPECT_EQ(notices, 1);
    EXPECT_EQ(sequencer.calls(), (Calls{"open /tmp/1234.mid", "play", "stop", "close"}));
    EXPECT_FALSE(sequencer.isOpen());
}

TEST(FakeSequencer, FailedOpen_GivesTheReason_AndPlayThenFails)
{
    FakeSequencer sequencer;
    sequencer.failOpen("No sound device could be opened.");

    const SequencerResult opened = sequencer.Open("a.mid");
    const SequencerResult played = sequencer.Play([] {});

    EXPECT_FALSE(opened.ok);
    EXPECT_EQ(opened.reason, "No sound device could be opened.");
    EXPECT_FALSE(played.ok);
    EXPECT_FALSE(sequencer.isOpen());
    EXPECT_FALSE(sequencer.finishPiece());
    // Calls that fail are logged too, so the log shows what was attempted, not what succeeded.
    EXPECT_EQ(sequencer.calls(), (Calls{"open a.mid", "play"}));
}

TEST(FakeSequencer, FailedPlay_LeavesNoNoticeDue)
{
    FakeSequencer sequencer;
    sequencer.failPlay(true);
    ASSERT_TRUE(sequencer.Open("a.mid"));

    const SequencerResult played = sequencer.Play([] { FAIL() << "no notice after a failed play"; });

    EXPECT_FALSE(played.ok);
    EXPECT_FALSE(played.reason.empty());
    EXPECT_FALSE(sequencer.finishPiece());
    EXPECT_TRUE(sequencer.isOpen());
}

TEST(FakeSequencer, Stop_CancelsTheNotice)
{
    FakeSequencer sequencer;
    ASSERT_TRUE(sequencer.Open("a.mid"));
    ASSERT_TRUE(sequencer.Play([] { FAIL() << "no notice after stop"; }));

    sequencer.Stop();

    EXPECT_FALSE(sequencer.isPlaying());
    EXPECT_FALSE(sequencer.finishPiece());
}

TEST(FakeSequencer, Notice_MayStopAndClose_FromAnotherThread)
{
    // As a real back end would, the notice comes on another thread and the
    // receiver reacts by stopping and closing.
    FakeSequencer sequencer;
    ASSERT_TRUE(sequencer.Open("a.mid"));
    ASSERT_TRUE(sequencer.Play([&] {
        sequencer.Stop();
        sequencer.Close();
    }));

    // The notice runs inside finishPiece() and calls back into the sequencer, so a lock held
    // across the notice would hang here. The join comes before the log is read.
    std::thread([&] { EXPECT_TRUE(sequencer.finishPiece()); }).join();

    EXPECT_EQ(sequencer.calls(), (Calls{"open a.mid", "play", "stop", "close"}));
}

} // namespace
} // namespace stochord
