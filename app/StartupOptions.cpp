/*
 * Turns the command line into a single action plus a song path or error text, reading left to
 * right until help, version or a faulty argument ends it. The display check is separate and reads
 * the environment through the caller's function.
 */
#include "app/StartupOptions.h"

#include <utility>

namespace stochord {

namespace {

StartupOptions failure(std::string error)
{
    StartupOptions options;
    options.action = StartupOptions::Action::Fail;
    options.error = std::move(error);
    return options;
}

} // namespace

const char* versionLine()
{
    return "stochord " STOCHORD_VERSION;
}

StartupOptions parseStartupArguments(const std::vector<std::string>& arguments)
{
    StartupOptions options;
    bool optionsEnded = false;
    for (const auto& argument : arguments) {
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && (argument == "-h" || argument == "--help")) {
            options.action = StartupOptions::Action::ShowUsage;
            return options;
        }
        if (!optionsEnded && argument == "--version") {
            StartupOptions version;
            version.action = StartupOptions::Action::ShowVersion;
            return version;
        }
        // A lone "-" is too short to match and becomes the song path; after "--", so does "-x".
        if (!optionsEnded && argument.size() > 1 && argument.front() == '-') {
            return failure("stochord: unknown option '" + argument + "'");
        }
        if (!options.songPath.empty()) {
            return failure("stochord: only one song file can be opened");
        }
        // An empty path means no song yet, so accepting "" would let a second name past the check
        // above.
        if (argument.empty()) {
            return failure("stochord: the song file name is empty");
        }
        options.songPath = argument;
    }
    return options;
}

bool hasDisplay(const std::function<const char*(const char*)>& environment)
{
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = environment(name);
        // A variable set to nothing counts as unset.
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
}

} // namespace stochord
