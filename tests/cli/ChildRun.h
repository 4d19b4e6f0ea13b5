#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace stochord::test {

struct ChildResult {
    int status = -1;        // the exit status; 128 + the signal for a child a signal ended
    bool signalled = false; // a signal ended it
    std::string output;     // standard output
    std::string errors;     // standard error
    long peakKb = 0;        // its peak resident memory (getrusage of the child)
};

// One run of stochord-cli in `folder` with standard input from /dev/null
// (or a file), measured as it ran. No core files are written.
class ChildRun {
public:
    ChildRun(std::filesystem::path folder, std::vector<std::string> words);

    void environment(std::string name, std::string value)
    {
        environment_.emplace_back(std::move(name), std::move(value));
    }
    void input(std::filesystem::path file) { input_ = std::move(file); }
    // Standard output to this file instead of being kept.
    void outputTo(std::filesystem::path file) { outputTo_ = std::move(file); }
    // Called with the child's id while it runs (to signal it); run() waits after.
    void whileRunning(std::function<void(pid_t)> act) { act_ = std::move(act); }

    ChildResult run();

private:
    std::filesystem::path folder_;
    std::vector<std::string> words_;
    std::vector<std::pair<std::string, std::string>> environment_;
    std::filesystem::path input_ = "/dev/null";
    std::filesystem::path outputTo_;
    std::function<void(pid_t)> act_;
};

} // namespace stochord::test
