// Runs every file of the given directories (or the given files) through a
// fuzz target's check, so its corpus is replayed on every build, g++ included.
#include "FuzzCheck.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIR_OR_FILE...\n", argv[0]);
        return 2;
    }
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        const fs::path arg = argv[i];
        if (fs::is_directory(arg)) {
            // Takes only the regular files directly inside the directory; subdirectories are not
            // entered.
            for (const auto& entry : fs::directory_iterator(arg)) {
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            }
        } else {
            files.push_back(arg);
        }
    }
    // directory_iterator gives entries in no fixed order, so sorting is what makes failures come
    // out in the same order from run to run.
    std::sort(files.begin(), files.end());
    // Directories without files end in status 2, so an empty corpus cannot pass as a replay with
    // zero failures.
    if (files.empty()) {
        std::fprintf(stderr, "%s: no input files\n", argv[0]);
        return 2;
    }

    int failures = 0;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // A file that cannot be opened also yields no bytes. Testing the stream first keeps it
        // apart from an empty file, which is a real input and goes on to check.
        if (!in.is_open() || in.bad()) {
            std::fprintf(stderr, "%s: cannot be read\n", file.c_str());
            ++failures;
            continue;
        }
        const std::string problem =
            stochord::fuzz::check(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        if (!problem.empty()) {
            std::fprintf(stderr, "%s: %s\n", file.c_str(), problem.c_str());
            ++failures;
        }
    }
    std::printf("%zu files replayed, %d failed\n", files.size(), failures);
    return failures == 0 ? 0 : 1;
}
