#include "io/ReadFile.h"

#include "tests/support/core/FileBytes.h"
#include "tests/support/core/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace stochord {
namespace {

namespace fs = std::filesystem;
using test::ScratchDirectory;

TEST(ReadFileContents, FileDirectoryAndMissingPathEachGiveTheirResultWithoutThrowing)
{
    ScratchDirectory dir;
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
        std::string content = "unchanged";

        EXPECT_EQ(readFileContents(c.path, content), c.result) << c.name;
        EXPECT_EQ(content, c.content) << c.name;
    }
}

// Each read runs in a child process that an alarm ends should the read block,
// so a fault shows as a failure, not as a hung test.
FileReadResult boundedReadOf(const fs::path& path, const ReadBounds& bounds)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(60);
        ::_exit(static_cast<int>(readBoundedFile(path, bounds).result));
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return static_cast<FileReadResult>(-1);
    return static_cast<FileReadResult>(WEXITSTATUS(status));
}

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
        {"a FIFO with no writer", dir / "fifo", FileReadResult::NotRegularFile},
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
        EXPECT_EQ(boundedReadOf(c.path, bounds), c.result) << c.name;
}

TEST(ReadBoundedFile, ADeviceThatIsAcceptedIsStillCutOffAtTheBound)
{
    const BoundedRead read = readBoundedFile("/dev/zero", {.regularFilesOnly = false, .maxBytes = 100'000});

    EXPECT_EQ(read.result, FileReadResult::TooLarge);
    EXPECT_TRUE(read.bytes.empty());
}

} // namespace
} // namespace stochord
