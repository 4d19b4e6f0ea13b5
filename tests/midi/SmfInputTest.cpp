// A MIDI file read through the reading buffer that shrinks after its size was
// taken: the read stops at once with the system's reason for a failed read,
// however much was cut.
#include "midi/SmfInput.h"
#include "midi/StreamLearner.h"

#include "tests/midi/SmfBytes.h"
#include "tests/support/core/FileBytes.h"
#include "tests/support/core/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace stochord {
namespace {

// One track of `notes` quarter notes, on and off: a file many reading buffers long.
std::string longFile(int notes)
{
    std::string events;
    for (int i = 0; i < notes; ++i) {
        const char key = static_cast<char>(48 + i % 24);
        events += std::string("\x00\x90", 2) + key + '\x50' + test::varLen(96) + '\x80' + key + '\x00';
    }
    return test::smfHeader(0, 1, 96) + test::trackChunk(events + test::endOfTrack());
}

// What learning from `fd`, measured at `size`, ends in, from a child process:
// 0 refused with EIO, 1 refused otherwise, 2 learned, -1 still reading after
// 20 seconds, a thousand times what it takes (the child is then killed).
int learnInChild(int fd, std::uint64_t size)
{
    const pid_t child = ::fork();
    if (child == 0) {
        SmfInput input(fd, size);
        const LearnedSong song = learnSongFromInput(input);
        ::_exit(song.ok ? 2 : input.readError() == EIO ? 0 : 1);
    }
    EXPECT_GT(child, 0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

TEST(SmfInput, AFileThatShrankAfterItWasMeasured_IsRefusedAtOnce_AsAFailedRead)
{
    const std::string file = longFile(40000);
    ASSERT_GT(file.size(), 4 * SmfInput::kBufferBytes);
    const struct {
        const char* what;
        std::uint64_t left; // bytes left in the file after it was measured
        int outcome;
    } cases[] = {
        {"as measured", file.size(), 2},
        {"emptied", 0, 0},
        {"cut after its header", 14, 0},
        {"cut inside the first buffer", SmfInput::kBufferBytes / 2, 0},
        {"cut in the middle", file.size() / 2, 0},
        {"one byte short", file.size() - 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const test::ScratchDirectory dir;
        test::writeBytes(dir / "song.mid", file);
        const int fd = ::open((dir / "song.mid").c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        struct stat measured {};
        ASSERT_EQ(::fstat(fd, &measured), 0);
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(c.left)), 0);

        EXPECT_EQ(learnInChild(fd, static_cast<std::uint64_t>(measured.st_size)), c.outcome)
            << "0: refused as a failed read, 1: refused otherwise, 2: learned, -1: still reading";
        ::close(fd);
    }
}

} // namespace
} // namespace stochord
