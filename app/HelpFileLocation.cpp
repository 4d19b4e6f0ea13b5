/*
 * Works out where the help file may lie and picks the first place that has it.
 * programHelpFileSearch gathers the places from the environment, the caller and the build's
 * macros, helpFileCandidates puts them in order, and findHelpFile tests them on disk.
 */
#include "app/HelpFileLocation.h"

#include "app/HelpNames.h"

#include <cstdlib>
#include <system_error>

namespace stochord {

std::vector<std::filesystem::path> helpFileCandidates(const HelpFileSearch& search)
{
    // A path named here is returned alone, even if no such file exists, so a mistyped one finds no
    // help at all. An empty value counts as unset.
    if (search.overridePath && !search.overridePath->empty()) {
        return {std::filesystem::path(*search.overridePath)};
    }
    std::vector<std::filesystem::path> candidates;
    if (!search.executableDir.empty()) {
        candidates.push_back(search.executableDir / kHelpFileName);
        candidates.push_back(search.executableDir / ".." / "share" / "stochord" / kHelpFileName);
    }
    for (const auto& file : {search.buildTreeFile, search.installedFile}) {
        if (!file.empty()) {
            candidates.push_back(file);
        }
    }
    return candidates;
}

std::optional<std::filesystem::path> findHelpFile(const std::vector<std::filesystem::path>& candidates)
{
    for (const auto& candidate : candidates) {
        // With an error code the test does not throw; a candidate that cannot be examined is
        // passed over like a missing one.
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) {
            return candidate;
        }
    }
    return std::nullopt;
}

HelpFileSearch programHelpFileSearch(const std::filesystem::path& executableDir)
{
    HelpFileSearch search;
    if (const char* named = std::getenv("STOCHORD_HELP"); named != nullptr) {
        search.overridePath = named;
    }
    search.executableDir = executableDir;
#ifdef STOCHORD_HELP_BUILD_FILE
    search.buildTreeFile = STOCHORD_HELP_BUILD_FILE;
#endif
#ifdef STOCHORD_HELP_INSTALLED_FILE
    search.installedFile = STOCHORD_HELP_INSTALLED_FILE;
#endif
    return search;
}

} // namespace stochord
