#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace stochord::test {

// A fresh empty directory of its own under the system's temporary directory,
// removed with everything in it when the object goes. Throws when none can be
// made.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }
    std::vector<std::string> names() const; // sorted

private:
    std::filesystem::path path_;
};

} // namespace stochord::test
