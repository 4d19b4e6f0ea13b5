/*
 * Collects output in a fixed buffer and passes it to a file descriptor with plain write and seek
 * calls. A full buffer, a sync, a real seek and destruction all go through flushBuffer(), which
 * leaves the buffer empty whether or not it succeeds. The first error number is kept for the owner
 * to check afterwards.
 */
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

bool FdStreamBuf::flushBuffer()
{
    const char* next = pbase();
    const char* const end = pptr();
    // A write may take only part of the bytes, so the loop goes on from where it stopped.
    while (next < end) {
        const ssize_t written = ::write(fd_, next, static_cast<std::size_t>(end - next));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (error_ == 0)
                error_ = written < 0 ? errno : EIO;
            // After a failure the unwritten bytes are dropped, so neither a later flush nor the
            // destructor tries them again.
            setp(buffer_.data(), buffer_.data() + buffer_.size());
            return false;
        }
        next += written;
    }
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return true;
}

FdStreamBuf::int_type FdStreamBuf::overflow(int_type ch)
{
    if (!flushBuffer())
        return traits_type::eof();
    // Called with eof, this is only a request to flush; not_eof() reports success, since returning
    // eof itself would mean failure.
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
    // Buffered bytes belong at the old position, so they must be written before the descriptor
    // moves.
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
        // With 100 bytes written from the start and 20 buffered, this gives 120.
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
