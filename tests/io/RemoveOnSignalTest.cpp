/*
 * Forks a child for each case, lets it die of a signal, and judges from the parent what the signal
 * handler removed. The child installs the handler, sets up watched files or an unfinished save,
 * and raises the signal on itself. The parent waits, checks that a signal was the cause of death,
 * and then compares the names left in the scratch directory. Exit code 100 stands for a handler
 * that was not installed and 101 for a child that outlived its signal; either one fails the
 * WIFSIGNALED check.
 */
#include "io/RemoveOnSignal.h"
#include "io/ReplaceFile.h"

#include "tests/support/core/FileBytes.h"
#include "tests/support/core/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace stochord {
namespace {

using test::ScratchDirectory;

// Stops the process with `signal` in the middle of writing the new file.
class InterruptedWrite : public FileOperations {
public:
    explicit InterruptedWrite(int signal) : signal_(signal) {}
    ssize_t write(int fd, const void* data, std::size_t size) override
    {
        // Half the data is written before the signal, so a partly filled new file exists when the
        // handler runs: for a request of 4096 bytes, at most 2048 are written.
        const ssize_t written = FileOperations::write(fd, data, size / 2);
        ::raise(signal_);
        return written;
    }

private:
    int signal_;
};

// The save runs in a child with the handler installed, as the command-line
// companion installs it; the parent sees how the child ended.
TEST(RemoveOnSignal, AnInterruptedSaveLeavesTheOldFileAndNoTemporaryFileAndDiesOfTheSignal)
{
    for (const int signal : {SIGINT, SIGTERM}) {
        ScratchDirectory dir;
        test::writeBytes(dir / "out.mid", "old");

        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (!RemoveOnSignal::install({SIGINT, SIGTERM}))
                ::_exit(100);
            InterruptedWrite operations(signal);
            ::_exit(
                static_cast<int>(replaceFileContents(dir / "out.mid", std::string(4096, 'x'), operations)));
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << signal << ": exited with " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(dir.names(), std::vector<std::string>{"out.mid"}) << "signal " << signal;
        EXPECT_EQ(test::readBytes(dir / "out.mid"), "old") << "signal " << signal;
    }
}

TEST(RemoveOnSignal, AFileNoLongerWatchedIsLeftAlone)
{
    ScratchDirectory dir;
    const std::string kept = (dir / "kept").string();
    const std::string released = (dir / "released").string();
    test::writeBytes(kept, "k");
    test::writeBytes(released, "r");

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!RemoveOnSignal::install({SIGTERM}))
            ::_exit(100);
        // kept is still watched when the signal comes, while released is given up twice, first by
        // release() and then by a destructor. The inner block ends before the raise, so kept must
        // be the one file to go.
        RemoveOnSignal watchKept(kept);
        {
            RemoveOnSignal watchReleased(released);
            watchReleased.release();
            RemoveOnSignal ended(released); // destroyed at the end of the block
        }
        ::raise(SIGTERM);
        ::_exit(101);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);

    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"released"});
}

// Slots are taken in order: the first watcher of the process holds slot 0.
TEST(RemoveOnSignal, AReleasedWatcherLeavesItsFileAlone_WhicheverSlotItHeld)
{
    const struct {
        const char* what;
        int watchedBefore; // watchers made, and kept, before the released one
    } cases[] = {{"slot 0", 0}, {"slot 1", 1}, {"the last slot", RemoveOnSignal::kSlots - 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory dir;
        const std::string released = (dir / "released").string();
        const std::string kept = (dir / "kept").string();
        test::writeBytes(released, "r");
        test::writeBytes(kept, "k");

        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (!RemoveOnSignal::install({SIGTERM}))
                ::_exit(100);
            // The watchers made first fill the lower slots, all with the same path, and live on
            // until the signal. With kSlots - 1 of them the released watcher holds the last slot,
            // so the one made after it has just the freed slot to take.
            std::vector<std::unique_ptr<RemoveOnSignal>> before;
            for (int i = 0; i < c.watchedBefore; ++i)
                before.push_back(std::make_unique<RemoveOnSignal>(kept));
            RemoveOnSignal watch(released);
            watch.release();
            RemoveOnSignal after(kept); // takes the freed slot
            ::raise(SIGTERM);
            ::_exit(101);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(dir.names(), std::vector<std::string>{"released"});
    }
}

} // namespace
} // namespace stochord
