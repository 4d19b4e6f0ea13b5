/*
 * Picks the SoundFont path and checks that it leads to a regular file with a SoundFont's header.
 * The check goes in steps: stat settles what kind of file it is, and only a regular file is opened
 * and its first 12 bytes read. The first step that fails decides the line given back.
 */
#include "playback/SoundFont.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace stochord {

namespace {

// A SoundFont 2 file is a RIFF file of form "sfbk".
constexpr std::size_t kHeaderBytes = 12;

// Owns the descriptor, so that every return after the open closes it. Not copyable, since two
// owners would close it twice. A failed open leaves fd() negative.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const std::filesystem::path& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
    }
    ~ReadOnlyFile()
    {
        if (fd_ >= 0)
            static_cast<void>(::close(fd_));
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    int fd() const { return fd_; }

private:
    int fd_;
};

// Reads up to `buffer.size()` bytes from the start; -1 with errno set on failure.
ssize_t readStart(int fd, std::array<char, kHeaderBytes>& buffer)
{
    std::size_t got = 0;
    // read() may give fewer bytes than asked for, so it is repeated until all 12 are in or the
    // file ends. A 5-byte file gives 5, which is not an error here.
    while (got < buffer.size()) {
        const ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

} // namespace

// The path is not tested here, so a wrong one is reported by soundFontProblem() instead of being
// silently replaced by the default.
std::filesystem::path chooseSoundFont(const std::filesystem::path& chosen)
{
    if (!chosen.empty())
        return chosen;
    if (const char* named = std::getenv(kSoundFontVariable); named && *named)
        return named;
    return kDefaultSoundFont;
}

std::string soundFontProblem(const std::filesystem::path& soundFont)
{
    const std::string name = soundFont.string();
    struct stat info {};
    if (::stat(soundFont.c_str(), &info) != 0)
        return errno == ENOENT ? "SoundFont " + name + " not found."
                               : "SoundFont " + name + " cannot be read: " + std::strerror(errno) + ".";
    // Said as what it is: a FIFO or device would not be opened at all (a FIFO
    // waits for its writer).
    if (S_ISDIR(info.st_mode))
        return "SoundFont " + name + " is a folder, not a file.";
    if (S_ISFIFO(info.st_mode))
        return "SoundFont " + name + " is a FIFO, not a file.";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return "SoundFont " + name + " is a device, not a file.";
    if (!S_ISREG(info.st_mode))
        return "SoundFont " + name + " is not a regular file.";
    ReadOnlyFile file(soundFont);
    std::array<char, kHeaderBytes> header{};
    // -1 stands for a failed open as well as a failed read; errno holds the reason for either.
    const ssize_t got = file.fd() < 0 ? -1 : readStart(file.fd(), header);
    if (got < 0)
        return "SoundFont " + name + " cannot be read: " + std::strerror(errno) + ".";
    const std::string_view start(header.data(), static_cast<std::size_t>(got));
    // Bytes 0 to 3 are the RIFF tag, 4 to 7 the chunk size, which is not looked at, and 8 to 11
    // the form. The length is tested first because substr(8, 4) throws on fewer than 8 bytes.
    if (start.size() < kHeaderBytes || start.substr(0, 4) != "RIFF" || start.substr(8, 4) != "sfbk")
        return name + " is not a SoundFont.";
    return {};
}

} // namespace stochord
