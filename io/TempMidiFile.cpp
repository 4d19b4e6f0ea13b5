/*
 * Makes a scratch file under a fresh name in a directory checked to belong to this user alone, and
 * deletes it when its owner goes. create() opens the directory once; the ownership check, the
 * file's creation and its later unlinking work through that one descriptor. The object then holds
 * both descriptors and the bare name, while path_ is there for callers who need the full name.
 */
#include "io/TempMidiFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stochord {

namespace {

constexpr unsigned kNameCount = 32768; // the numbers RandomSource::Next() gives

std::string describe(int error)
{
    return std::strerror(error);
}

} // namespace

std::filesystem::path TempMidiFile::defaultDirectory()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/')
        return std::filesystem::path(runtime) / "stochord";
    std::error_code error;
    std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    if (error || temp.empty() || !temp.is_absolute())
        temp = "/tmp";
    return temp / ("stochord-" + std::to_string(::geteuid()));
}

TempMidiFile::Created TempMidiFile::create(const std::filesystem::path& directory, std::uint16_t number,
                                           std::string_view extension)
{
    Created result;
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
        result.error = describe(errno);
        return result;
    }
    // O_NOFOLLOW: a link put in the directory's place is refused, not followed.
    UniqueFd dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir.valid()) {
        result.error = errno == ELOOP || errno == ENOTDIR ? "it is not a directory" : describe(errno);
        return result;
    }
    struct stat info {};
    if (::fstat(dir.get(), &info) != 0) {
        result.error = describe(errno);
        return result;
    }
    // A directory that already existed got past mkdir with EEXIST, so its owner and mode are
    // checked here: 0750 & 077 is 050, which refuses it.
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
        result.error = "the directory is not private to this user";
        return result;
    }

    for (unsigned i = 0; i < kNameCount; ++i) {
        // Wraps round: after 32767 the next name tried is 0, so each of the 32768 numbers is tried
        // once.
        std::string name = std::to_string((number + i) % kNameCount) + std::string(extension);
        UniqueFd file(
            ::openat(dir.get(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (file.valid()) {
            std::filesystem::path path = directory / name;
            result.file.emplace(
                TempMidiFile(std::move(dir), std::move(file), std::move(name), std::move(path)));
            return result;
        }
        // Only a name in use is a reason to try the next number; another error ends the search
        // with its own message.
        if (errno != EEXIST) {
            result.error = describe(errno);
            return result;
        }
    }
    result.error = "every file name is in use";
    return result;
}

TempMidiFile::TempMidiFile(UniqueFd directory, UniqueFd file, std::string name, std::filesystem::path path)
    : directory_(std::move(directory)), file_(std::move(file)), name_(std::move(name)), path_(std::move(path))
{
}

TempMidiFile::~TempMidiFile()
{
    static_cast<void>(remove());
}

bool TempMidiFile::close()
{
    // Cleared so that an old errno is not taken for this close's reason.
    errno = 0;
    if (file_.close())
        return true;
    closeError_ = errno != 0 ? errno : EIO;
    return false;
}

bool TempMidiFile::remove()
{
    file_.reset();
    // A moved-from object has given its directory away, so its destructor stops here instead of
    // deleting the file the new owner holds.
    if (removed_ || !directory_.valid())
        return true;
    removed_ = true;
    // Relative to the directory we checked, so a renamed or replaced path cannot redirect it.
    return ::unlinkat(directory_.get(), name_.c_str(), 0) == 0 || errno == ENOENT;
}

} // namespace stochord
