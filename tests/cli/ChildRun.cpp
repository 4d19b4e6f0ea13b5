/*
 * Forks a child that execs the command line program, and gathers how it ended, what it wrote and
 * its peak memory. The setters only store what run() later uses, so they must be called before it.
 * Output and errors go to files rather than pipes: the parent reads nothing until the child has
 * ended, and a full pipe would block the child for good. In the parent the order is fork, the
 * caller's callback, wait4, then reading and unlinking the files.
 */
#include "tests/cli/ChildRun.h"

#include "tests/support/core/FileBytes.h"

#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace stochord::test {

ChildRun::ChildRun(std::filesystem::path folder, std::vector<std::string> words)
    : folder_(std::move(folder)), words_(std::move(words))
{
}

ChildResult ChildRun::run()
{
    const std::string program = STOCHORD_CLI;
    char outName[] = "/tmp/stochord-child-out-XXXXXX";
    char errName[] = "/tmp/stochord-child-err-XXXXXX";
    const int out = outputTo_.empty() ? ::mkstemp(outName)
                                      : ::open(outputTo_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::mkstemp(errName);
    if (out < 0 || err < 0)
        throw std::runtime_error("cannot make the child's output files");
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (std::string& word : words_)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    const pid_t child = ::fork();
    if (child == 0) {
        const int in = ::open(input_.c_str(), O_RDONLY);
        // The input is opened before chdir, so a relative input path, like a relative outputTo
        // path, counts from the test's own directory and not from folder_. Exit status 126 marks a
        // failed setup here, and 127 a failed execv.
        if (in < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
            ::chdir(folder_.c_str()) != 0)
            ::_exit(126);
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        for (const auto& [name, value] : environment_)
            ::setenv(name.c_str(), value.c_str(), 1);
        // Default dispositions, whatever the test runner set.
        for (int signal = 1; signal < NSIG; ++signal)
            ::signal(signal, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    if (act_)
        act_(child);
    int status = 0;
    rusage usage{};
    while (::wait4(child, &status, 0, &usage) < 0) {
    }
    ::close(out);
    ::close(err);

    ChildResult result;
    result.signalled = WIFSIGNALED(status);
    result.status = result.signalled ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    result.peakKb = usage.ru_maxrss;
    if (outputTo_.empty())
        result.output = readBytes(outName);
    result.errors = readBytes(errName);
    if (outputTo_.empty())
        ::unlink(outName);
    ::unlink(errName);
    return result;
}

} // namespace stochord::test
