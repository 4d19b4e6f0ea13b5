// The ALSA sequencer's path, where the device is: our port plays a short file
// and every note it sent is off at the end. Skipped (77) without /dev/snd/seq.
#include "playback/ports/AlsaMidiSequencer.h"

#include "tests/support/core/FileBytes.h"
#include "tests/support/core/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <unistd.h>

namespace stochord {
namespace {

TEST(AlsaMidiSequencer, OwnPort_PlaysAFileToItsEnd_AndSaysWhenADestinationIsNotThere)
{
    if (::access("/dev/snd/seq", R_OK | W_OK) != 0)
        GTEST_SKIP() << "no ALSA sequencer device here";
    test::ScratchDirectory dir;
    const auto file = dir / "short.mid";
    // One quarter note at 120 per minute: half a second.
    test::writeBytes(file, std::string("MThd\0\0\0\x06\0\0\0\x01\0\x60", 14) +
                               std::string("MTrk\0\0\0\x0c\0\x90\x3c\x64\x60\x80\x3c\0\0\xff\x2f\0", 20));

    AlsaMidiSequencer own({});
    ASSERT_TRUE(own.Open(file)) << "the sequencer device is there";
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    ASSERT_TRUE(own.Play([&] {
        std::lock_guard lock(mutex);
        done = true;
        ended.notify_all();
    }));
    std::unique_lock lock(mutex);
    EXPECT_TRUE(ended.wait_for(lock, std::chrono::seconds(30), [&] { return done; }));
    lock.unlock();
    EXPECT_EQ(own.Interruption(), "");
    own.Close();

    AlsaMidiSequencer elsewhere({std::string("No Such Client:No Such Port")});
    const SequencerResult opened = elsewhere.Open(file);
    EXPECT_FALSE(opened);
    EXPECT_EQ(opened.reason, "The MIDI port alsa:No Such Client:No Such Port cannot be reached.");
}

} // namespace
} // namespace stochord
