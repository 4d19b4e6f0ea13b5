#include "app/StartupOptions.h"

namespace stochord {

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
        if (!optionsEnded && argument.size() > 1 && argument.front() == '-') {
            options.action = StartupOptions::Action::Fail;
            options.error = "stochord: unknown option '" + argument + "'";
            return options;
        }
        if (!options.songPath.empty()) {
            options.action = StartupOptions::Action::Fail;
            options.error = "stochord: only one song file can be opened";
            return options;
        }
        if (argument.empty()) {
            options.action = StartupOptions::Action::Fail;
            options.error = "stochord: the song file name is empty";
            return options;
        }
        options.songPath = argument;
    }
    return options;
}

bool hasDisplay(const std::function<const char*(const char*)>& environment)
{
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = environment(name);
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
}

} // namespace stochord
