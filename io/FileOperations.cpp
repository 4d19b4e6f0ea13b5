/*
 * Passes each call straight to the system, so retrying after EINTR or a short write is left to the
 * caller.
 */
#include "io/FileOperations.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stochord {

int FileOperations::open(const char* path, int flags, mode_t mode)
{
    // Without the leading `::` this would call the member itself and recurse without end.
    return ::open(path, flags, mode);
}

ssize_t FileOperations::write(int fd, const void* data, std::size_t size)
{
    return ::write(fd, data, size);
}

int FileOperations::fchown(int fd, uid_t owner, gid_t group)
{
    return ::fchown(fd, owner, group);
}

int FileOperations::fchmod(int fd, mode_t mode)
{
    return ::fchmod(fd, mode);
}

int FileOperations::fsync(int fd)
{
    return ::fsync(fd);
}

int FileOperations::close(int fd)
{
    return ::close(fd);
}

int FileOperations::rename(const char* from, const char* to)
{
    return std::rename(from, to);
}

int FileOperations::unlink(const char* path)
{
    return ::unlink(path);
}

FileOperations& FileOperations::system()
{
    // Made on the first call and shared by later callers; it holds no data of its own.
    static FileOperations operations;
    return operations;
}

} // namespace stochord
