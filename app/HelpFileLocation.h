#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace stochord {

// Where the help file may be, most specific first.
struct HelpFileSearch {
    std::optional<std::string> overridePath; // STOCHORD_HELP; when set, the only place looked at
    std::filesystem::path executableDir;     // beside the program, or ../share/stochord from it
    std::filesystem::path buildTreeFile;     // the copy in the build tree
    std::filesystem::path installedFile;     // <datadir>/stochord/stochord.hlp
};

std::vector<std::filesystem::path> helpFileCandidates(const HelpFileSearch& search);

// The first candidate that is a regular file.
std::optional<std::filesystem::path> findHelpFile(const std::vector<std::filesystem::path>& candidates);

// The search of this program: STOCHORD_HELP, the executable's folder, the
// build tree, the install location.
HelpFileSearch programHelpFileSearch(const std::filesystem::path& executableDir);

} // namespace stochord
