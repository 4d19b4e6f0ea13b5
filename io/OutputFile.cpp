#include "io/OutputFile.h"

#include "io/SystemReason.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace stochord {

namespace {

constexpr const char* kProtectedLink =
    "is a link in a shared sticky folder that belongs to someone else; it is not followed";

struct Resolved {
    std::filesystem::path target;
    int error = 0;
    std::string reason;
};

// The kernel's protected_symlinks rule, for the link at `link` in `folder`:
// a link in a sticky, world-writable folder is followed only when this user
// or the folder's owner owns it.
bool mayFollow(const std::filesystem::path& folder, const struct stat& linkInfo)
{
    struct stat folderInfo {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &folderInfo) != 0)
        return true; // the lookup itself will fail and say why
    const bool shared = (folderInfo.st_mode & S_ISVTX) != 0 && (folderInfo.st_mode & S_IWOTH) != 0;
    return !shared || linkInfo.st_uid == ::geteuid() || linkInfo.st_uid == folderInfo.st_uid;
}

// The name the bytes finally go to, every link on the way followed by hand:
// the rule above holds for each folder of the path, not only for the last
// name, and a link to a file not made yet still names that file. What is
// missing is left as written, for the open to say why.
Resolved resolveTarget(const std::filesystem::path& path)
{
    // The kernel's own limit on links followed in one lookup.
    constexpr int kMaxLinks = 40;
    std::vector<std::filesystem::path> pending(path.begin(), path.end());
    std::reverse(pending.begin(), pending.end());
    std::filesystem::path resolved;
    int followed = 0;
    while (!pending.empty()) {
        const std::filesystem::path part = std::move(pending.back());
        pending.pop_back();
        if (part.empty() || part == ".")
            continue;
        if (part == "/") {
            resolved = "/";
            continue;
        }
        if (part == "..") {
            // `resolved` holds no links, so going up by name is going up on the disk.
            if (resolved.empty() || resolved.filename() == "..")
                resolved /= "..";
            else if (resolved != "/")
                resolved = resolved.parent_path();
            continue;
        }
        const std::filesystem::path next = resolved / part;
        struct stat info {};
        if (::lstat(next.c_str(), &info) != 0) {
            resolved = next;
            while (!pending.empty()) {
                resolved /= pending.back();
                pending.pop_back();
            }
            break;
        }
        if (!S_ISLNK(info.st_mode)) {
            resolved = next;
            continue;
        }
        if (!mayFollow(resolved, info)) {
            if (pending.empty())
                return {{}, EACCES, kProtectedLink};
            return {{}, EACCES, "its folder '" + next.string() + "' " + kProtectedLink};
        }
        if (++followed > kMaxLinks)
            return {{}, ELOOP, systemReason(ELOOP)};
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(next, error);
        if (error)
            return {{}, error.value(), systemReason(error.value())};
        std::vector<std::filesystem::path> parts(target.begin(), target.end());
        pending.insert(pending.end(), parts.rbegin(), parts.rend());
    }
    if (resolved.empty())
        resolved = ".";
    return {resolved, 0, {}};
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

} // namespace

OutputFile::OutputFile(StandardOutput) : operations_(FileOperations::system()), standardOutput_(true) {}

OutputFile::OutputFile(const std::filesystem::path& path, FileOperations& operations)
    : operations_(operations)
{
    if (path.empty()) {
        refuse(ENOENT, "no file name was given");
        return;
    }
    Resolved resolved = resolveTarget(path);
    if (resolved.target.empty()) {
        refuse(resolved.error, std::move(resolved.reason));
        return;
    }
    target_ = std::move(resolved.target);

    struct stat existing {};
    const bool exists = ::stat(target_.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        refuse(EISDIR, "is a folder");
        return;
    }
    if (exists && S_ISSOCK(existing.st_mode)) {
        refuse(0, "is a socket");
        return;
    }
    if (exists && !S_ISREG(existing.st_mode)) {
        // A device or FIFO is written into; whoever made it reads it.
        const int fd = operations_.open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC, 0);
        if (fd < 0) {
            refuse(errno);
            return;
        }
        fd_ = UniqueFd(fd);
        return;
    }
    // The rename would go past the file's own protection: a file we may not
    // open for writing is one we may not replace, and one with no write
    // permission for anyone is refused also when we could (as root), as rm
    // asks before removing it.
    if (exists && (existing.st_mode & 0222) == 0)
        errno = EACCES;
    if (exists &&
        ((existing.st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0)) {
        refuse(errno);
        return;
    }

    const std::filesystem::path directory = target_.has_parent_path() ? target_.parent_path() : ".";
    static std::atomic<unsigned> counter = 0;
    constexpr unsigned kAttempts = 100;
    const TerminatingSignalsHeld held;
    for (unsigned i = 0; i < kAttempts && !fd_.valid(); ++i) {
        std::filesystem::path candidate = directory / temporaryName(target_, counter++);
        const int fd = operations_.open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            fd_ = UniqueFd(fd);
            temporary_ = std::move(candidate);
        } else if (errno != EEXIST) {
            refuse(errno);
            return;
        }
    }
    if (!fd_.valid()) {
        refuse(EEXIST);
        return;
    }
    watchedName_ = temporary_.string();
    watch_.emplace(watchedName_);
    // The new file is this process's; the one it replaces stays its owner's
    // (as root may make it), or is not replaced.
    if (exists && (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) &&
        operations_.fchown(fd_.get(), existing.st_uid, existing.st_gid) != 0) {
        const int error = errno;
        removeTemporary();
        refuse(error, "it belongs to user " + std::to_string(existing.st_uid) + ", group " +
                          std::to_string(existing.st_gid) + ", which a new file in its place cannot keep (" +
                          systemReason(error) + ")");
        return;
    }
    if (exists && operations_.fchmod(fd_.get(), existing.st_mode & 07777) != 0) {
        fail(FileWriteResult::WriteFailed, errno);
        removeTemporary();
    }
}

OutputFile::~OutputFile()
{
    if (!committed_)
        removeTemporary();
}

void OutputFile::refuse(int error, std::string reason)
{
    fd_.reset();
    result_ = FileWriteResult::CannotCreate;
    error_ = error;
    reason_ = reason.empty() ? systemReason(error) : std::move(reason);
}

void OutputFile::fail(FileWriteResult result, int error)
{
    if (result_ != FileWriteResult::Ok)
        return; // the first failure is the one to tell
    result_ = result;
    error_ = error;
    reason_ = error == 0 ? std::string("the output was cut short") : systemReason(error);
}

void OutputFile::removeTemporary()
{
    const int error = errno;
    fd_.reset();
    if (!temporary_.empty())
        operations_.unlink(temporary_.c_str());
    temporary_.clear();
    watch_.reset();
    errno = error;
}

bool OutputFile::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = operations_.write(fd(), bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            fail(FileWriteResult::WriteFailed, n < 0 ? errno : ENOSPC);
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void OutputFile::writeFailed(int error)
{
    fail(FileWriteResult::WriteFailed, error);
}

FileWriteResult OutputFile::commit()
{
    if (!isOpen() && result_ == FileWriteResult::Ok)
        fail(FileWriteResult::WriteFailed, EBADF);
    if (result_ != FileWriteResult::Ok || committed_) {
        removeTemporary();
        return result_;
    }
    if (standardOutput_) {
        committed_ = true;
        return result_;
    }
    if (!replacing()) {
        if (operations_.close(fd_.release()) != 0)
            fail(FileWriteResult::WriteFailed, errno);
        committed_ = true;
        return result_;
    }
    if ((!reproducible_ && !syncFile(operations_, fd_.get())) || operations_.close(fd_.release()) != 0) {
        fail(FileWriteResult::WriteFailed, errno);
        removeTemporary();
        return result_;
    }
    if (operations_.rename(temporary_.c_str(), target_.c_str()) != 0) {
        fail(FileWriteResult::WriteFailed, errno);
        removeTemporary();
        return result_;
    }
    temporary_.clear();
    watch_.reset();
    committed_ = true;
    if (!reproducible_)
        syncDirectory(operations_, target_.has_parent_path() ? target_.parent_path() : ".");
    return result_;
}

bool isSameFile(const std::filesystem::path& input, const std::filesystem::path& output)
{
    struct stat in {};
    struct stat out {};
    return ::stat(input.c_str(), &in) == 0 && S_ISREG(in.st_mode) && ::stat(output.c_str(), &out) == 0 &&
           in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

} // namespace stochord
