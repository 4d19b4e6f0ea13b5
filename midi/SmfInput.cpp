/*
 * Serves bytes from memory or from a file descriptor through one cursor, cur_, which runs up to
 * end_. When the cursor meets end_, fill() loads the next stretch of the file; bytes in memory
 * count as loaded from the start, so there fill() only gives false. seek() sets position and
 * limit, and clampEnd() keeps end_ within both the loaded bytes and the limit.
 */
#include "midi/SmfInput.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace stochord {

SmfInput::SmfInput(std::string_view bytes)
    : size_(bytes.size()), limit_(bytes.size()), loaded_(bytes.size()),
      base_(reinterpret_cast<const unsigned char*>(bytes.data())), cur_(base_), end_(base_ + bytes.size())
{
}

SmfInput::SmfInput(int fd, std::uint64_t size) : fd_(fd), size_(size), limit_(size), buffer_(kBufferBytes)
{
    base_ = cur_ = end_ = buffer_.data();
}

void SmfInput::clampEnd()
{
    const std::uint64_t usable =
        std::min<std::uint64_t>(loaded_, limit_ > bufferStart_ ? limit_ - bufferStart_ : 0);
    end_ = base_ + usable;
}

void SmfInput::seek(std::uint64_t position, std::uint64_t limit)
{
    limit_ = std::min(limit, size_);
    position = std::min(position, limit_);
    // A target inside the loaded bytes, or right behind them, keeps the buffer; elsewhere it is
    // emptied and the next read fills it.
    if (fd_ < 0 || (position >= bufferStart_ && position <= bufferStart_ + loaded_)) {
        cur_ = base_ + (position - bufferStart_);
    } else {
        bufferStart_ = position;
        loaded_ = 0;
        cur_ = base_;
    }
    clampEnd();
}

bool SmfInput::fill()
{
    const std::uint64_t at = position();
    if (fd_ < 0 || at >= limit_ || error_ != 0)
        return false;
    // Counts up to size_, not limit_: clampEnd() hides bytes past the limit, and a later seek()
    // can still use them.
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(buffer_.size(), size_ - at));
    std::size_t got = 0;
    while (got < wanted) {
        const ssize_t n = ::pread(fd_, buffer_.data() + got, wanted - got, static_cast<off_t>(at + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A file that shrank while it was read is as unreadable as a failing disk.
            error_ = n < 0 ? errno : EIO;
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    bufferStart_ = at;
    // Bytes that came before a failure are still served; error_ stops the next fill().
    loaded_ = got;
    cur_ = base_;
    clampEnd();
    return cur_ != end_;
}

bool SmfInput::read(char* out, std::size_t count)
{
    if (remaining() < count)
        return false;
    while (count > 0) {
        if (cur_ == end_ && !fill())
            return false;
        const auto n = std::min<std::size_t>(count, static_cast<std::size_t>(end_ - cur_));
        std::memcpy(out, cur_, n);
        cur_ += n;
        out += n;
        count -= n;
    }
    return true;
}

bool SmfInput::skip(std::uint64_t count)
{
    if (remaining() < count)
        return false;
    const std::uint64_t target = position() + count;
    seek(target, limit_);
    return true;
}

} // namespace stochord
