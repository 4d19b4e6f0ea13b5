#include "io/ReadFile.h"

#include "tests/support/core/FileBytes.h"
#include "tests/support/core/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <limits>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stochord {
namespace {

namespace fs = std::filesystem;
using test::ScratchDirectory;

TEST(ReadFileContents, FileDirectoryAndMissingPathEachGiveTheirResultWithoutThrowing)
{
    ScratchDirectory dir;
    // The length is given because the first byte is zero; without it the string would end up
    // empty.
    test::writeBytes(dir / "bytes.bin", std::string("\x00\xff\x1a\r\n", 5));
    struct Case {
        const char* name;
        std::filesystem::path path;
        FileReadResult result;
        std::string content;
    };
    const Case cases[] = {
        {"a file, every byte as it is", dir / "bytes.bin", FileReadResult::Ok,
         std::string("\x00\xff\x1a\r\n", 5)},
        {"a directory: opens, then the read fails", dir.path(), FileReadResult::ReadError, "unchanged"},
        {"a missing file", dir / "absent", FileReadResult::CannotOpen, "unchanged"},
    };
    for (const auto& c : cases) {
        // Set beforehand to show that a failed read leaves the caller's string as it was.
        std::string content = "unchanged";

        EXPECT_EQ(readFileContents(c.path, content), c.result) << c.name;
        EXPECT_EQ(content, c.content) << c.name;
    }
}

// Reads a FIFO on a thread of its own. A reader that waited for a writer
// would wait for ever, so after a minute the test becomes the writer itself,
// which lets the read end, and says so: the result never depends on timing
// unless the reader really waits.
FileReadResult readFifoWithoutWriter(const fs::path& fifo, const ReadBounds& bounds, bool& waited)
{
    // The lambda's references stay valid because get() below waits for the thread before this
    // function returns.
    auto read = std::async(std::launch::async, [&] { return readBoundedFile(fifo, bounds).result; });
    waited = read.wait_for(std::chrono::seconds(60)) != std::future_status::ready;
    if (waited) {
        // Opening the write end wakes a reader blocked in open, and closing it at once gives that
        // reader end of file.
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
        if (writer >= 0)
            ::close(writer);
    }
    return read.get();
}

// With a bound of 10, the 10-byte file is accepted and the 11-byte one refused, so the bound is
// inclusive.
TEST(ReadBoundedFile, RefusesWhatIsNotARegularFileOrIsTooLargeWithoutReadingOrWaiting)
{
    ScratchDirectory dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    test::writeBytes(dir / "ten", "0123456789");
    test::writeBytes(dir / "eleven", "0123456789A");
    const ReadBounds bounds{.regularFilesOnly = true, .maxBytes = 10};
    struct Case {
        const char* name;
        fs::path path;
        FileReadResult result;
    };
    const Case cases[] = {
        {"a directory", dir.path(), FileReadResult::NotRegularFile},
        {"a character device", "/dev/null", FileReadResult::NotRegularFile},
        {"an endless device", "/dev/zero", FileReadResult::NotRegularFile},
        {"one byte over the bound", dir / "eleven", FileReadResult::TooLarge},
        {"exactly the bound", dir / "ten", FileReadResult::Ok},
        {"missing", dir / "absent", FileReadResult::CannotOpen},
        // Reports size 0, then fails to read: the bound cannot be checked first.
        {"a regular file whose read fails", "/proc/self/mem", FileReadResult::ReadError},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readBoundedFile(c.path, bounds).result, c.result) << c.name;

    bool waited = false;
    // Opening a FIFO for reading normally blocks until a writer comes, so it has to be refused
    // without such an open.
    EXPECT_EQ(readFifoWithoutWriter(dir / "fifo", bounds, waited), FileReadResult::NotRegularFile);
    EXPECT_FALSE(waited) << "the read of a FIFO with no writer waited for one";
}

// /dev/zero reports size 0 and never ends, so only counting the bytes as they arrive can stop the
// read at 100,000. The bytes read up to then are not handed back.
TEST(ReadBoundedFile, ADeviceThatIsAcceptedIsStillCutOffAtTheBound)
{
    const BoundedRead read = readBoundedFile("/dev/zero", {.regularFilesOnly = false, .maxBytes = 100'000});

    EXPECT_EQ(read.result, FileReadResult::TooLarge);
    EXPECT_TRUE(read.bytes.empty());
}

// A pipe named by path (the shell's <(...) and /dev/fd/N) is read as a plain
// open would read it: a writer that pauses midway is waited for, not taken
// for a failure, and every byte arrives.
TEST(ReadBoundedFile, APipeWhoseWriterPausesMidway_ArrivesWhole)
{
    const std::string first(100'000, 'a'); // more than the pipe holds: the writer waits for the reader
    const std::string second = "and the rest after a pause";
    const struct {
        const char* what;
        std::uint64_t maxBytes;
        FileReadResult result;
        std::string bytes;
    } cases[] = {
        {"no bound", std::numeric_limits<std::uint64_t>::max(), FileReadResult::Ok, first + second},
        {"a bound it stays under", first.size() + second.size(), FileReadResult::Ok, first + second},
        {"a bound it passes after the pause", first.size() + 1, FileReadResult::TooLarge, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int ends[2] = {-1, -1};
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        std::thread writer([&, in = ends[1]] {
            // A reader that gave up makes the write fail with EPIPE, not end the test.
            sigset_t pipeSignal;
            sigemptyset(&pipeSignal);
            sigaddset(&pipeSignal, SIGPIPE);
            ::pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
            const auto writeAll = [in](const std::string& bytes) {
                for (std::size_t done = 0; done < bytes.size();) {
                    const ssize_t n = ::write(in, bytes.data() + done, bytes.size() - done);
                    if (n <= 0)
                        return;
                    done += static_cast<std::size_t>(n);
                }
            };
            writeAll(first);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            writeAll(second);
            ::close(in);
        });
        const BoundedRead read = readBoundedFile("/dev/fd/" + std::to_string(ends[0]),
                                                 {.regularFilesOnly = false, .maxBytes = c.maxBytes});
        ::close(ends[0]); // a writer still writing then fails instead of waiting
        writer.join();
        EXPECT_EQ(read.result, c.result);
        EXPECT_EQ(read.bytes.size(), c.bytes.size());
        EXPECT_TRUE(read.bytes == c.bytes);
    }
}

} // namespace
} // namespace stochord
