/*
 * Hands work over to a second executable looked for near this one. runInFullProgram replaces the
 * process with it and comes back only when that fails; pngThroughFullProgram starts it as a child,
 * feeds it the SVG and collects the PNG over two pipes. Both find it through fullProgram, build
 * the argument list with argvOf and return what cannotStart gives when it does not start.
 */
#include "cli/FullProgram.h"

#include "cli/CommandSupport.h"
#include "io/ReadFile.h"
#include "io/SystemReason.h"
#include "io/UniqueFd.h"

#include <cerrno>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace stochord::cli {

namespace {

// The kernel's link names the running executable itself, so neither the working directory nor
// argv[0] matters: from /usr/bin/stochord-cli the first place is /usr/bin/stochord-cli-full.
std::vector<std::filesystem::path> fullProgramPlaces()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    const std::filesystem::path folder = self.parent_path();
    return {folder / kFullProgramName, folder / STOCHORD_FULL_PROGRAM_FROM_BINDIR / kFullProgramName};
}

std::filesystem::path fullProgram()
{
    // The first executable place wins; an empty path tells the callers there is none, which they
    // report as ENOENT.
    for (const std::filesystem::path& place : fullProgramPlaces()) {
        if (::access(place.c_str(), X_OK) == 0)
            return place;
    }
    return {};
}

int cannotStart(std::string_view command, int error)
{
    return fail(command, 1,
                std::string("the program that does this, ") + kFullProgramName +
                    ", cannot be started: " + systemReason(error));
}

// The words of this process as the kernel keeps them.
std::vector<std::string> ownArguments()
{
    std::vector<std::string> words;
    const BoundedRead read = readBoundedFile("/proc/self/cmdline", {});
    if (read.result != FileReadResult::Ok)
        return words;
    std::string::size_type start = 0;
    // "stochord-cli\0play\0a.skd\0" moves `start` through 0, 13, 18 and 24, the size, so the last
    // NUL adds no empty word. An empty argument between two NULs is kept.
    while (start < read.bytes.size()) {
        const auto end = read.bytes.find('\0', start);
        words.push_back(read.bytes.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return words;
}

// The pointers lead into `words`, which must outlive the result and stay unchanged; the closing
// null is what execv and posix_spawn stop at.
std::vector<char*> argvOf(std::vector<std::string>& words)
{
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    return argv;
}

} // namespace

int runInFullProgram(std::string_view command)
{
    std::vector<std::string> words = ownArguments();
    if (words.empty())
        return fail(command, 1, "cannot read this program's own words from /proc/self/cmdline");
    const std::filesystem::path program = fullProgram();
    if (program.empty())
        return cannotStart(command, ENOENT);
    std::vector<char*> argv = argvOf(words);
    ::execv(program.c_str(), argv.data());
    return cannotStart(command, errno);
}

int pngThroughFullProgram(std::string_view command, std::string_view svg, std::string& png)
{
    const std::filesystem::path program = fullProgram();
    if (program.empty())
        return cannotStart(command, ENOENT);
    int toChild[2];
    int fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0)
        return cannotStart(command, errno);
    UniqueFd childIn(toChild[0]), writeEnd(toChild[1]);
    if (::pipe2(fromChild, O_CLOEXEC) != 0)
        return cannotStart(command, errno);
    UniqueFd readEnd(fromChild[0]), childOut(fromChild[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The pipe ends are close-on-exec, but the copies dup2 makes are not. So the child gets just
    // its two standard streams, and no copy of `writeEnd` that would keep its own input from
    // ending.
    posix_spawn_file_actions_adddup2(&actions, childIn.get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, childOut.get(), STDOUT_FILENO);
    std::vector<std::string> words = {"stochord-cli", kPngFromSvgCommand};
    std::vector<char*> argv = argvOf(words);
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number instead of setting errno.
    if (spawned != 0)
        return cannotStart(command, spawned);
    // While this process held `childOut`, the read end would never report the end of the output,
    // and the loop below would not finish.
    childIn.reset();
    childOut.reset();

    // Both ways at once: a picture larger than a pipe holds would otherwise
    // leave each side waiting for the other.
    ::fcntl(writeEnd.get(), F_SETFL, O_NONBLOCK);
    std::size_t sent = 0;
    bool readFailed = false;
    char buffer[64 * 1024];
    while (readEnd.valid()) {
        // poll skips a negative descriptor, so once everything is sent only the reading side is
        // waited for.
        pollfd fds[2] = {{readEnd.get(), POLLIN, 0}, {writeEnd.valid() ? writeEnd.get() : -1, POLLOUT, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            readFailed = true;
            break;
        }
        if (writeEnd.valid() && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = ::write(writeEnd.get(), svg.data() + sent, svg.size() - sent);
            if (n > 0)
                sent += static_cast<std::size_t>(n);
            // Closing the write end is how the child learns that the SVG is complete. An empty
            // `svg` gets here with 0 of 0 bytes sent and closes at once; a write error ends the
            // sending but not the reading.
            if ((n < 0 && errno != EAGAIN && errno != EINTR) || sent == svg.size())
                writeEnd.reset();
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::read(readEnd.get(), buffer, sizeof buffer);
            if (n > 0)
                png.append(buffer, static_cast<std::size_t>(n));
            else if (n == 0 || (errno != EINTR && errno != EAGAIN))
                readEnd.reset();
        }
    }
    // The child may end its output before taking all its input; closing here keeps it from waiting
    // for more while waitpid waits for it.
    writeEnd.reset();
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The child has said why on the shared standard error.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || readFailed) {
        png.clear();
        // A child that exits with 2 gives 2; one killed by a signal, or a failed poll with a child
        // that exits with 0, gives 1.
        return WIFEXITED(status) && WEXITSTATUS(status) != 0 ? WEXITSTATUS(status) : 1;
    }
    return 0;
}

} // namespace stochord::cli
