#pragma once

#include "io/FileOperations.h"
#include "io/FileResult.h"
#include "io/RemoveOnSignal.h"
#include "io/UniqueFd.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace stochord {

// The one way every output of both programs reaches its file, whatever the
// name stands for:
//
// - a regular file, or nothing yet: the bytes go to a new hidden file created
//   exclusively beside it, which commit() flushes to disk and renames over the
//   target, then flushes the directory. The new file gets the old one's
//   permission bits. Until the rename the old file stays as it was; on any
//   failure, on destruction without commit() and on a terminating signal
//   (RemoveOnSignal) the new file is removed.
// - an existing device or FIFO: written into, never replaced, so
//   "-o /dev/null" works as in every other tool. Opening a FIFO waits for its
//   reader.
// - standard output (the StandardOutput constructor): written into.
// - a directory or socket: refused; a file this user may not write to, or
//   one with no write permission for anyone (also for root): refused
//   (EACCES), not replaced behind its own protection.
// - a symbolic link: followed, so the file it names gets the bytes and the
//   link stays, also when that file does not exist yet; but not where the
//   kernel's protected_symlinks would refuse it: a link in a sticky
//   world-writable folder (/tmp) owned neither by this user nor by the
//   folder's owner. A loop of links is refused.
//
// Writers that open files by name themselves (a synthesizer's file renderer)
// write to writingPath() while replacing(); any other writer writes to fd().
class OutputFile {
public:
    struct StandardOutput {};

    explicit OutputFile(const std::filesystem::path& path,
                        FileOperations& operations = FileOperations::system());
    explicit OutputFile(StandardOutput);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // False when the output could not be opened: then result() (CannotCreate),
    // error() and reason() say why.
    bool isOpen() const { return fd_.valid() || standardOutput_; }
    int fd() const { return standardOutput_ ? 1 : fd_.get(); }

    // A regular file is being replaced: writingPath() is the new hidden file,
    // and fd() may be positioned. Otherwise fd() is a device, FIFO or
    // standard output, which may refuse to be positioned.
    bool replacing() const { return !temporary_.empty(); }
    const std::filesystem::path& writingPath() const { return temporary_; }

    // The file the bytes end up in: the name given, its links followed.
    const std::filesystem::path& target() const { return target_; }

    // Writes every byte to fd(); false (and the reason kept) when it could not.
    bool write(std::string_view bytes);

    // Notes a failure of the caller's own writing (errno's reason), so that
    // result() says WriteFailed and commit() is refused.
    void writeFailed(int error);

    // Finishes the output: flushes, closes and renames a replaced file into
    // place; closes a device or FIFO. Ok, or WriteFailed with the reason.
    FileWriteResult commit();

    FileWriteResult result() const { return result_; }
    // The errno of the failure; 0 when the reason is no system error.
    int error() const { return error_; }
    // Why it failed, in words for a message ("Permission denied", "is a
    // directory"); empty while nothing failed.
    const std::string& reason() const { return reason_; }

private:
    void refuse(int error, std::string reason = {});
    void fail(FileWriteResult result, int error);
    void removeTemporary();

    FileOperations& operations_;
    bool standardOutput_ = false;
    UniqueFd fd_;
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    std::string watchedName_;
    std::optional<RemoveOnSignal> watch_;
    bool committed_ = false;
    FileWriteResult result_ = FileWriteResult::Ok;
    int error_ = 0;
    std::string reason_;
};

// Whether `output` names the very file `input` is (its links followed), as
// cp refuses "are the same file". False when either does not exist or the
// input is no regular file.
bool isSameFile(const std::filesystem::path& input, const std::filesystem::path& output);

} // namespace stochord
