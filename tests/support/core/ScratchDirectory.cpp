/*
 * Ties a temporary directory to an object's lifetime: the constructor makes it or throws, and the
 * destructor removes it.
 */
#include "tests/support/core/ScratchDirectory.h"

#include <algorithm>
#include <stdexcept>
#include <stdlib.h>

namespace stochord::test {

ScratchDirectory::ScratchDirectory()
{
    // mkdtemp picks a name nobody else holds, so parallel test processes
    // never share a directory.
    std::string pattern = (std::filesystem::temp_directory_path() / "stochord-test-XXXXXX").string();
    // mkdtemp overwrites the X characters in place, so pattern holds the real path only after this
    // succeeds.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a scratch directory from " + pattern);
    path_ = pattern;
}

ScratchDirectory::~ScratchDirectory()
{
    std::error_code ignored;
    // The overload with an error code reports failure without throwing, which a destructor must
    // not do.
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchDirectory::names() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order; sorting lets tests compare against a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace stochord::test
