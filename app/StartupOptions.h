#pragma once

#include <functional>
#include <string>
#include <vector>

namespace stochord {

inline constexpr const char* kUsageLine = "usage: stochord [SONG.skd]";
inline constexpr const char* kNoDisplayLine =
    "stochord: no display found: set DISPLAY or WAYLAND_DISPLAY, or run with QT_QPA_PLATFORM=offscreen";

// "stochord VERSION", what --version prints.
const char* versionLine();

// What the command line asks for: at most one song file to open at start
// ("--" lets a file name begin with "-"), or --help or --version, which are
// answered without a display.
struct StartupOptions {
    enum class Action { Run, ShowUsage, ShowVersion, Fail };
    Action action = Action::Run;
    std::string songPath; // empty: start with an untitled song
    std::string error;    // for Fail: one line saying what was wrong
};

// `arguments` without the program name.
StartupOptions parseStartupArguments(const std::vector<std::string>& arguments);

// Whether Qt has somewhere to draw: a display server, or a platform chosen
// explicitly. `environment` looks a variable up (nullptr when unset).
bool hasDisplay(const std::function<const char*(const char*)>& environment);

} // namespace stochord
