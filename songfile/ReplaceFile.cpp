#include "songfile/ReplaceFile.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace stochord {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

    // Closes now and reports whether the close succeeded. Never retried: after
    // a failed close the descriptor is gone either way.
    bool close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Removes the new file unless the save went through.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
    ~TemporaryFile()
    {
        if (!path_.empty())
            ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& path() const { return path_; }
    void keep() { path_.clear(); }

private:
    std::string path_;
};

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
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

bool syncFile(int fd)
{
    while (::fsync(fd) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// The rename is already done when this runs; a directory that cannot be synced
// (some file systems refuse) only weakens durability after a crash, so it is
// not reported as a failed save.
void syncDirectory(const std::filesystem::path& directory)
{
    FileDescriptor dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid())
        static_cast<void>(syncFile(dir.get()));
}

std::filesystem::path resolveTarget(const std::filesystem::path& path)
{
    std::error_code error;
    if (std::filesystem::is_symlink(path, error)) {
        auto resolved = std::filesystem::canonical(path, error);
        if (!error)
            return resolved;
    }
    return path;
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

SongWriteResult replaceFileContents(const std::filesystem::path& path, std::string_view bytes)
{
    return replaceFileContents(path, [bytes](int fd) { return writeAll(fd, bytes); });
}

SongWriteResult replaceFileContents(const std::filesystem::path& path,
                                   const std::function<bool(int fd)>& write)
{
    const std::filesystem::path target = resolveTarget(path);
    const std::filesystem::path directory = target.has_parent_path() ? target.parent_path() : ".";

    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode))
        return SongWriteResult::CannotCreate;
    // The rename would go past the file's own protection: a file we may not
    // open for writing is one we may not replace.
    if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return SongWriteResult::CannotCreate;

    static std::atomic<unsigned> counter = 0;
    constexpr unsigned kAttempts = 100;
    int fd = -1;
    std::string temporaryPath;
    for (unsigned i = 0; i < kAttempts && fd < 0; ++i) {
        temporaryPath = (directory / temporaryName(target, counter++)).string();
        fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return SongWriteResult::CannotCreate;
    }
    if (fd < 0)
        return SongWriteResult::CannotCreate;

    FileDescriptor file(fd);
    TemporaryFile temporary(temporaryPath);

    if (exists && ::fchmod(file.get(), existing.st_mode & 07777) != 0)
        return SongWriteResult::WriteFailed;
    if (!write(file.get()) || !syncFile(file.get()) || !file.close())
        return SongWriteResult::WriteFailed;
    if (::rename(temporary.path().c_str(), target.c_str()) != 0)
        return SongWriteResult::WriteFailed;
    temporary.keep();
    syncDirectory(directory);
    return SongWriteResult::Ok;
}

} // namespace stochord
