#include "io/ReplaceFile.h"

#include "io/RemoveOnSignal.h"
#include "io/UniqueFd.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace stochord {

namespace {

// Removes the new file unless the save went through.
class TemporaryFile {
public:
    TemporaryFile(std::string path, FileOperations& operations)
        : path_(std::move(path)), operations_(operations), watch_(path_)
    {
    }
    // Keeps errno, so the caller learns why the write failed, not how the cleanup went.
    ~TemporaryFile()
    {
        const int error = errno;
        if (!path_.empty())
            operations_.unlink(path_.c_str());
        errno = error;
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& path() const { return path_; }
    void keep()
    {
        watch_.release();
        path_.clear();
    }

private:
    std::string path_;
    FileOperations& operations_;
    RemoveOnSignal watch_;
};

bool writeAll(FileOperations& operations, int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = operations.write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool syncFile(FileOperations& operations, int fd)
{
    while (operations.fsync(fd) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// The rename is already done when this runs; a directory that cannot be synced
// (some file systems refuse) only weakens durability after a crash, so it is
// not reported as a failed save.
void syncDirectory(FileOperations& operations, const std::filesystem::path& directory)
{
    const int fd = operations.open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0)
        return;
    static_cast<void>(syncFile(operations, fd));
    static_cast<void>(operations.close(fd));
}

// The name the bytes finally go to: links are followed one by one, so a link
// to a file not made yet still names that file. nullopt for a loop or a link
// that cannot be read.
std::optional<std::filesystem::path> resolveTarget(const std::filesystem::path& path)
{
    // The kernel's own limit on links followed in one lookup.
    constexpr int kMaxLinks = 40;
    std::filesystem::path current = path;
    for (int followed = 0; followed <= kMaxLinks; ++followed) {
        std::error_code error;
        if (!std::filesystem::is_symlink(current, error))
            return current;
        const std::filesystem::path next = std::filesystem::read_symlink(current, error);
        if (error)
            return std::nullopt;
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return std::nullopt;
}

// A hidden name beside the target, short enough for any file system that
// accepts the target's own name.
std::string temporaryName(const std::filesystem::path& target, unsigned attempt)
{
    constexpr std::size_t kMaxStem = 200;
    std::string stem = target.filename().string();
    if (stem.size() > kMaxStem)
        stem.resize(kMaxStem);
    return "." + stem + "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
}

} // namespace

FileWriteResult replaceFileContents(const std::filesystem::path& path, std::string_view bytes,
                                    FileOperations& operations)
{
    return replaceFileContents(
        path, [&operations, bytes](int fd) { return writeAll(operations, fd, bytes); }, operations);
}

FileWriteResult replaceFileContents(const std::filesystem::path& path,
                                    const std::function<bool(int fd)>& write, FileOperations& operations)
{
    const auto resolved = resolveTarget(path);
    if (!resolved)
        return FileWriteResult::CannotCreate;
    const std::filesystem::path& target = *resolved;
    const std::filesystem::path directory = target.has_parent_path() ? target.parent_path() : ".";

    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        errno = S_ISDIR(existing.st_mode) ? EISDIR : 0;
        return FileWriteResult::CannotCreate;
    }
    // The rename would go past the file's own protection: a file we may not
    // open for writing is one we may not replace.
    if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return FileWriteResult::CannotCreate;

    static std::atomic<unsigned> counter = 0;
    constexpr unsigned kAttempts = 100;
    int fd = -1;
    std::string temporaryPath;
    for (unsigned i = 0; i < kAttempts && fd < 0; ++i) {
        temporaryPath = (directory / temporaryName(target, counter++)).string();
        fd = operations.open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return FileWriteResult::CannotCreate;
    }
    if (fd < 0)
        return FileWriteResult::CannotCreate;

    UniqueFd file(fd);
    TemporaryFile temporary(temporaryPath, operations);

    if (exists && operations.fchmod(file.get(), existing.st_mode & 07777) != 0)
        return FileWriteResult::WriteFailed;
    if (!write(file.get()) || !syncFile(operations, file.get()) || operations.close(file.release()) != 0)
        return FileWriteResult::WriteFailed;
    if (operations.rename(temporary.path().c_str(), target.c_str()) != 0)
        return FileWriteResult::WriteFailed;
    temporary.keep();
    syncDirectory(operations, directory);
    return FileWriteResult::Ok;
}

} // namespace stochord
