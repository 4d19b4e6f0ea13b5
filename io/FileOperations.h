#pragma once

#include <cstddef>
#include <sys/types.h>

namespace stochord {

// The system calls that replacing a file makes, one virtual function each, so
// a test can watch their order or make one of them fail. Each behaves as the
// POSIX call of its name: a result, and errno on failure.
class FileOperations {
public:
    virtual ~FileOperations() = default;

    virtual int open(const char* path, int flags, mode_t mode);
    virtual ssize_t write(int fd, const void* data, std::size_t size);
    virtual int fchmod(int fd, mode_t mode);
    virtual int fchown(int fd, uid_t owner, gid_t group);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int rename(const char* from, const char* to);
    virtual int unlink(const char* path);

    // The calls themselves.
    static FileOperations& system();
};

} // namespace stochord
