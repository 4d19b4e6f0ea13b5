#include "io/FdStreamBuf.h"

#include "tests/support/core/FileBytes.h"
#include "tests/support/core/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace stochord {
namespace {

// Pieces smaller and larger than the buffer, in any mix: the file holds
// every byte in order, and a told position counts what is still buffered.
TEST(FdStreamBuf, PiecesOfEverySizeReachTheFileInOrder)
{
    constexpr std::size_t kBuffer = FdStreamBuf::kBufferSize;
    const std::vector<std::vector<std::size_t>> cases = {
        {5, kBuffer, 7},               // buffered bytes before and after a large block
        {kBuffer - 1, 1, kBuffer + 3}, // the buffer just full, then a large block
        {3 * kBuffer + 17},            // a large block alone
        {10, kBuffer / 2, kBuffer / 2, 2 * kBuffer, kBuffer, 1}, // in turn
    };
    for (const auto& sizes : cases) {
        test::ScratchDirectory scratch;
        const auto path = scratch / "out";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        std::string expected;
        {
            FdStreamBuf buffer(fd);
            std::ostream out(&buffer);
            char fill = 'a';
            for (const std::size_t size : sizes) {
                const std::string piece(size, fill);
                fill = fill == 'z' ? 'a' : static_cast<char>(fill + 1);
                out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
                expected += piece;
                ASSERT_TRUE(out.good());
                EXPECT_EQ(static_cast<std::size_t>(out.tellp()), expected.size());
            }
            EXPECT_EQ(buffer.pubsync(), 0);
            EXPECT_EQ(buffer.error(), 0);
        }
        ::close(fd);
        EXPECT_EQ(test::readBytes(path), expected) << "pieces: " << sizes.size() << ", first " << sizes[0];
    }
}

// A descriptor that refuses bytes (a full disk) fails the piece that reached
// it, small or large, and keeps the reason.
TEST(FdStreamBuf, AFullDiskFailsBufferedAndLargePiecesAlike)
{
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        GTEST_SKIP() << "no /dev/full here";
    for (const std::size_t size : {std::size_t{10}, 2 * FdStreamBuf::kBufferSize}) {
        FdStreamBuf buffer(fd);
        std::ostream out(&buffer);
        const std::string piece(size, 'x');
        out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        const bool failed = !out.good() || buffer.pubsync() != 0;
        EXPECT_TRUE(failed) << size;
        EXPECT_EQ(buffer.error(), ENOSPC) << size;
    }
    ::close(fd);
}

} // namespace
} // namespace stochord
