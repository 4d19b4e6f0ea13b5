#pragma once

#include <unistd.h>

#include <cerrno>

#include <utility>

namespace stochord {

// Owns one POSIX file descriptor: the one wrapper for every descriptor the
// program opens.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept
    {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

    // Closes now and tells whether the close succeeded; a descriptor is
    // released even when close fails, so it is never closed twice.
    bool close()
    {
        if (fd_ < 0)
            return true;
        return ::close(std::exchange(fd_, -1)) == 0;
    }

    // Hands the descriptor over; the caller closes it.
    int release() { return std::exchange(fd_, -1); }

    // Keeps errno: a failure's reason survives the cleanup after it.
    void reset()
    {
        if (fd_ >= 0) {
            const int error = errno;
            ::close(std::exchange(fd_, -1));
            errno = error;
        }
    }

private:
    int fd_ = -1;
};

} // namespace stochord
