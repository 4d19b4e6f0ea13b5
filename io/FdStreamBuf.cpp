#include "io/FdStreamBuf.h"

#include <cerrno>
#include <unistd.h>

namespace stochord {

FdStreamBuf::FdStreamBuf(int fd) : fd_(fd)
{
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

// Callers sync and check before this; it only keeps buffered bytes from being dropped.
FdStreamBuf::~FdStreamBuf()
{
    flushBuffer();
}

bool FdStreamBuf::writeAll(const char* next, const char* end)
{
    while (next < end) {
        const ssize_t written = ::write(fd_, next, static_cast<std::size_t>(end - next));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (error_ == 0)
                error_ = written < 0 ? errno : EIO;
            return false;
        }
        next += written;
    }
    return true;
}

bool FdStreamBuf::flushBuffer()
{
    const bool written = writeAll(pbase(), pptr());
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return written;
}

std::streamsize FdStreamBuf::xsputn(const char* bytes, std::streamsize count)
{
    // A block the size of the buffer or more goes to the file itself, after
    // what is buffered: copying it through the buffer would only cost.
    if (count < static_cast<std::streamsize>(buffer_.size()))
        return std::streambuf::xsputn(bytes, count);
    if (!flushBuffer() || !writeAll(bytes, bytes + count))
        return 0;
    return count;
}

FdStreamBuf::int_type FdStreamBuf::overflow(int_type ch)
{
    if (!flushBuffer())
        return traits_type::eof();
    if (traits_type::eq_int_type(ch, traits_type::eof()))
        return traits_type::not_eof(ch);
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
    return ch;
}

int FdStreamBuf::sync()
{
    return flushBuffer() ? 0 : -1;
}

FdStreamBuf::pos_type FdStreamBuf::seekTo(off_type offset, int whence)
{
    if (!flushBuffer())
        return pos_type(off_type(-1));
    const off_t result = ::lseek(fd_, static_cast<off_t>(offset), whence);
    if (result < 0) {
        if (error_ == 0)
            error_ = errno;
        return pos_type(off_type(-1));
    }
    return pos_type(static_cast<off_type>(result));
}

FdStreamBuf::pos_type FdStreamBuf::seekoff(off_type offset, std::ios_base::seekdir dir,
                                           std::ios_base::openmode which)
{
    if ((which & std::ios_base::out) == 0)
        return pos_type(off_type(-1));
    if (offset == 0 && dir == std::ios_base::cur) {
        // Where the next byte goes (tellp): the bytes still buffered count, and
        // need not be written out first.
        const off_t written = ::lseek(fd_, 0, SEEK_CUR);
        if (written < 0)
            return pos_type(off_type(-1));
        return pos_type(static_cast<off_type>(written) + (pptr() - pbase()));
    }
    const int whence = dir == std::ios_base::beg ? SEEK_SET : dir == std::ios_base::cur ? SEEK_CUR : SEEK_END;
    return seekTo(offset, whence);
}

FdStreamBuf::pos_type FdStreamBuf::seekpos(pos_type position, std::ios_base::openmode which)
{
    return seekoff(off_type(position), std::ios_base::beg, which);
}

} // namespace stochord
