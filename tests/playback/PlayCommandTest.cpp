#include "SoundFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace stochord {
namespace {

using test::ScratchDirectory;

const std::string kSong = STOCHORD_SOURCE_DIR "/tests/playback/data/six-seconds.skd";

struct CliRun {
    int status = -1;
    std::string errors;
};

// Runs `stochord-cli play` with the environment settings given before it
// ("NAME=value ..."), where no sound server can be reached: PulseAudio's
// client is sent to a socket that does not exist (so it starts no server
// either) and ALSA gets an empty configuration.
CliRun runPlay(const ScratchDirectory& dir, const std::string& environment, const std::string& arguments)
{
    const auto emptyAlsa = dir / "empty-asound.conf";
    test::writeBytes(emptyAlsa, "");
    const auto errors = dir / "stderr.txt";
    const std::string command =
        "env PULSE_SERVER=unix:" + (dir / "no-server").string() + " ALSA_CONFIG_PATH=" + emptyAlsa.string() +
        " XDG_RUNTIME_DIR=" + dir.path().string() + " " + environment + " '" STOCHORD_CLI "' play " +
        arguments + " 2>'" + errors.string() + "' </dev/null";
    const int raw = std::system(command.c_str());
    CliRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.errors = test::readBytes(errors);
    return run;
}

TEST(PlayCommand, WithoutSound_OrWithUnusableWords_GivesOneLineAndAStatus)
{
    ScratchDirectory dir;
    const auto noTracks = dir / "empty.skd";
    test::writeBytes(noTracks, "\xFB"); // the random mode's byte and no track
    struct PlayCase {
        std::string environment;
        std::string arguments;
        int status;
        std::string line; // the start of the one line on stderr
    };
    const PlayCase cases[] = {
        {"", "", 2, "stochord-cli play: "},
        {"", kSong + " -o out.mid", 2, "stochord-cli play: "},
        {"", kSong + " --draws", 2, "stochord-cli play: "},
        {"", kSong + " --take many", 2, "stochord-cli play: "},
        {"", (dir / "missing.skd").string(), 1, "stochord-cli play: cannot open"},
        {"", noTracks.string(), 1, "stochord-cli play: " + noTracks.string() + " holds no song tracks"},
        {"STOCHORD_AUDIO_DRIVER=beeper", kSong, 1,
         "stochord-cli play: STOCHORD_AUDIO_DRIVER=beeper is not an audio driver here; the choices are "
         "alsa, "},
        {"STOCHORD_AUDIO_DRIVER=pulseaudio", kSong + " --take 2 --draws 3", 1,
         "stochord-cli play: No sound device could be opened (tried pulseaudio; pulseaudio: Failed to create "
         "PulseAudio connection"},
        {"STOCHORD_SOUNDFONT=" + noTracks.string(), kSong, 1,
         "stochord-cli play: " + noTracks.string() + " is not a SoundFont."},
    };
    for (const auto& c : cases) {
        const CliRun run = runPlay(dir, c.environment, c.arguments);

        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
        EXPECT_EQ(run.errors.rfind(c.line, 0), 0u) << run.errors;
    }
}

TEST(PlayCommand, NoDriverOpening_NamesEveryDriverTried_AndWhyTheLastFailed)
{
    ScratchDirectory dir;

    const CliRun run = runPlay(dir, "", kSong);

    if (run.status == 0)
        GTEST_SKIP() << "this machine has a sound device of its own";
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    EXPECT_EQ(run.errors.rfind("stochord-cli play: No sound device could be opened (tried ", 0), 0u)
        << run.errors;
    // Debian's FluidSynth: the sound servers first, then ALSA, then the rest.
    EXPECT_NE(run.errors.find("(tried pulseaudio, alsa, jack, sdl2; sdl2: "), std::string::npos)
        << run.errors;
}

} // namespace
} // namespace stochord
