/*
 * Checks how an argument list becomes an action, a song path and an error text, and how
 * environment variables decide whether there is a display. Arguments go in as a vector and
 * variables through a lookup function, so the tests neither read nor change the process's own. The
 * tables hold one input and its expected result per row.
 */
#include "app/StartupOptions.h"

#include <gtest/gtest.h>

#include <map>

using namespace stochord;
using Action = StartupOptions::Action;

TEST(StartupOptionsTest, Arguments_GiveAtMostOneSongAndNoOptions)
{
    struct Case {
        std::vector<std::string> arguments;
        Action action;
        std::string songPath;
    };
    // Help and version win on either side of a song name. After "--" nothing is an option, so
    // {"--", "--version"} runs with a song called "--version".
    const std::vector<Case> cases = {
        {{}, Action::Run, ""},
        {{"song.skd"}, Action::Run, "song.skd"},
        {{"/music/My Song.SKD"}, Action::Run, "/music/My Song.SKD"},
        {{"-"}, Action::Run, "-"},
        {{"--", "-odd.skd"}, Action::Run, "-odd.skd"},
        {{"--help"}, Action::ShowUsage, ""},
        {{"-h", "song.skd"}, Action::ShowUsage, ""},
        {{"--version"}, Action::ShowVersion, ""},
        {{"song.skd", "--version"}, Action::ShowVersion, ""},
        {{"--", "--version"}, Action::Run, "--version"},
        {{"--platform", "offscreen"}, Action::Fail, ""},
        {{"-geometry"}, Action::Fail, ""},
        {{"a.skd", "b.skd"}, Action::Fail, ""},
        {{""}, Action::Fail, ""},
    };
    for (const auto& c : cases) {
        const StartupOptions options = parseStartupArguments(c.arguments);
        // The row without arguments needs its own label, since front() on an empty vector is
        // undefined.
        const std::string label = c.arguments.empty() ? "(none)" : c.arguments.front();
        EXPECT_EQ(options.action, c.action) << label;
        EXPECT_EQ(options.songPath, c.songPath) << label;
        EXPECT_EQ(options.error.empty(), c.action != Action::Fail) << label;
    }
}

TEST(StartupOptionsTest, UnknownOption_IsNamedInTheError)
{
    EXPECT_EQ(parseStartupArguments({"--bogus"}).error, "stochord: unknown option '--bogus'");
}

TEST(StartupOptionsTest, Display_IsAServerOrAnExplicitPlatform)
{
    const std::vector<std::pair<std::map<std::string, std::string>, bool>> cases = {
        {{}, false},
        {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, false},
        {{{"DISPLAY", ":0"}}, true},
        {{{"WAYLAND_DISPLAY", "wayland-0"}}, true},
        {{{"QT_QPA_PLATFORM", "offscreen"}}, true},
        {{{"HOME", "/root"}}, false},
    };
    for (const auto& [variables, expected] : cases) {
        // Answers as getenv does, with null for an unset name. A variable that is set but empty
        // must still count as no display.
        const bool found = hasDisplay([&vars = variables](const char* name) -> const char* {
            const auto it = vars.find(name);
            return it == vars.end() ? nullptr : it->second.c_str();
        });
        EXPECT_EQ(found, expected) << variables.size();
    }
}
