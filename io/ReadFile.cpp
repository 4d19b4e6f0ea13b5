/*
 * Reads streams and files whole, or opens a file for reading in pieces, within a caller's limits
 * on kind and size. A path is first opened without waiting, then judged by fstat on the descriptor
 * itself, so the file checked is the file read even if the path is renamed meanwhile. Each step
 * reports a FileReadResult and stops the chain unless it is Ok; errno survives the closing of the
 * descriptor, so callers can read it straight after a failure.
 */
#include "io/ReadFile.h"

#include "io/UniqueFd.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stochord {

std::optional<std::string> readAllFrom(std::istream& in)
{
    std::string content;
    std::array<char, 64 * 1024> chunk{};
    // The last chunk is usually short, which makes read() fail although bytes arrived, hence the
    // gcount() test: 100000 bytes come as 65536, then 34464, then a read that yields 0 and ends
    // the loop.
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0)
        content.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    // Reaching the end sets eofbit and failbit too, so only badbit tells a real failure.
    if (in.bad())
        return std::nullopt;
    return content;
}

namespace {

// O_NONBLOCK only for the open: a FIFO would otherwise wait for a writer.
// Anything the caller accepts is then read as a plain open would read it.
UniqueFd openWithoutWaiting(const std::filesystem::path& path, FileReadResult& result)
{
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    result = FileReadResult::CannotOpen;
    if (!fd.valid())
        return fd;
    // The other status flags are read first and written back, as F_SETFL replaces the whole set.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    result = flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0 ? FileReadResult::ReadError
                                                                               : FileReadResult::Ok;
    return fd;
}

// Ok, or why the open file is not to be read.
FileReadResult check(int fd, const ReadBounds& bounds, struct stat& info)
{
    if (::fstat(fd, &info) != 0)
        return FileReadResult::ReadError;
    const bool regular = S_ISREG(info.st_mode);
    if (bounds.regularFilesOnly && !regular)
        return FileReadResult::NotRegularFile;
    // st_size bounds regular files only; for pipes and devices the running count in
    // readBoundedFrom() does that work.
    if (regular && static_cast<std::uint64_t>(info.st_size) > bounds.maxBytes)
        return FileReadResult::TooLarge;
    return FileReadResult::Ok;
}

} // namespace

BoundedRead readBoundedFile(const std::filesystem::path& path, const ReadBounds& bounds)
{
    FileReadResult opened = FileReadResult::CannotOpen;
    const UniqueFd fd = openWithoutWaiting(path, opened);
    if (opened != FileReadResult::Ok)
        return {opened, {}};
    return readBoundedFrom(fd.get(), bounds);
}

OpenedForReading openForReading(const std::filesystem::path& path, const ReadBounds& bounds)
{
    OpenedForReading opened;
    opened.fd = openWithoutWaiting(path, opened.result);
    if (opened.result != FileReadResult::Ok)
        return opened;
    struct stat info {};
    opened.result = check(opened.fd.get(), bounds, info);
    if (opened.result == FileReadResult::Ok)
        opened.size = static_cast<std::uint64_t>(info.st_size);
    else
        opened.fd.reset();
    return opened;
}

BoundedRead readBoundedFrom(int fd, const ReadBounds& bounds)
{
    BoundedRead read;
    struct stat info {};
    read.result = check(fd, bounds, info);
    if (read.result != FileReadResult::Ok)
        return read;
    const bool regular = S_ISREG(info.st_mode);

    // The size only saves reallocations; the loop below still reads until read() returns 0,
    // whatever the file has become since.
    if (regular)
        read.bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::array<char, 64 * 1024> chunk{};
    for (;;) {
        const ssize_t n = ::read(fd, chunk.data(), chunk.size());
        // A signal arrived before any byte was read, so nothing is lost by trying again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            read.result = FileReadResult::ReadError;
            return read;
        }
        if (n == 0)
            break;
        // Tested before appending, so bytes never exceeds the bound, and exactly maxBytes is
        // accepted. With a bound of 100000, a second full chunk would make 131072 and the result
        // is emptied.
        if (read.bytes.size() + static_cast<std::uint64_t>(n) > bounds.maxBytes) {
            read.bytes.clear();
            read.result = FileReadResult::TooLarge;
            return read;
        }
        read.bytes.append(chunk.data(), static_cast<std::size_t>(n));
    }
    read.result = FileReadResult::Ok;
    return read;
}

FileReadResult readFileContents(const std::filesystem::path& path, std::string& content,
                                const ReadBounds& bounds)
{
    BoundedRead read = readBoundedFile(path, bounds);
    // A ReadError can carry partial bytes; they are dropped here rather than given to the caller.
    if (read.result == FileReadResult::Ok)
        content = std::move(read.bytes);
    return read.result;
}

} // namespace stochord
