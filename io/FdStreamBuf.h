#pragma once

#include <array>
#include <streambuf>

namespace stochord {

// A buffered, seekable output stream buffer over a file descriptor it does
// not own: lets the MIDI writer work on a file opened with flags that the
// standard file streams cannot express.
class FdStreamBuf : public std::streambuf {
public:
    static constexpr std::size_t kBufferSize = 64 * 1024;

    explicit FdStreamBuf(int fd);
    ~FdStreamBuf() override;

    FdStreamBuf(const FdStreamBuf&) = delete;
    FdStreamBuf& operator=(const FdStreamBuf&) = delete;

    // The errno of the first failed write or seek; 0 while none failed.
    int error() const { return error_; }

protected:
    int_type overflow(int_type ch) override;
    int sync() override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

private:
    bool flushBuffer();
    pos_type seekTo(off_type offset, int whence);

    int fd_;
    int error_ = 0;
    std::array<char, kBufferSize> buffer_{};
};

} // namespace stochord
