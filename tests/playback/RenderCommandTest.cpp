#include "SoundFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace stochord {
namespace {

using test::ScratchDirectory;
using Names = std::vector<std::string>;

// 4/4 at 120 beats a minute, measures 1 to 15: thirty seconds of three tracks.
const std::filesystem::path kSong = STOCHORD_SOURCE_DIR "/tests/playback/data/thirty-seconds.skd";

struct CliRun {
    int status = -1;
    std::string errors;
};

CliRun runCli(const ScratchDirectory& dir, const std::string& arguments)
{
    const auto errors = dir.path() / "stderr.txt";
    const std::string command = "'" STOCHORD_CLI "' render " + arguments + " 2>'" + errors.string() + "'";
    const int raw = std::system(command.c_str());
    CliRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.errors = test::readBytes(errors);
    std::filesystem::remove(errors);
    return run;
}

TEST(RenderCommand, Song_BecomesAWavOfItsLength_TheSameForTheSameDraws)
{
    ScratchDirectory dir;
    const auto first = dir.path() / "first.wav";
    const auto again = dir.path() / "again.wav";
    const auto other = dir.path() / "other.wav";

    ASSERT_EQ(runCli(dir, kSong.string() + " -o " + first.string()).status, 0);
    ASSERT_EQ(runCli(dir, kSong.string() + " -o " + again.string() + " --draws 0").status, 0);
    ASSERT_EQ(runCli(dir, "--draws 7 " + kSong.string() + " -o " + other.string()).status, 0);

    test::WavSound sound;
    ASSERT_TRUE(test::readWav(first, sound));
    EXPECT_GE(sound.seconds(), 30.0);
    EXPECT_LE(sound.seconds(), 35.0);
    EXPECT_GT(sound.rms(0.0, 30.0), 0.005);
    EXPECT_EQ(test::readBytes(first), test::readBytes(again));
    EXPECT_NE(test::readBytes(first), test::readBytes(other));
}

TEST(RenderCommand, Errors_GiveOneLineAndAStatus_AndWriteNothing)
{
    ScratchDirectory dir;
    ScratchDirectory songs;
    const auto noTracks = songs.path() / "empty.skd";
    test::writeBytes(noTracks, "\xFB"); // the random mode's byte and no track
    const std::string out = (dir.path() / "out.wav").string();
    struct ErrorCase {
        std::string arguments;
        int status;
    };
    const ErrorCase cases[] = {
        {"", 2},
        {kSong.string(), 2},
        {kSong.string() + " -o", 2},
        {kSong.string() + " -o " + out + " --draws many", 2},
        {kSong.string() + " -o " + out + " --loud", 2},
        {(dir.path() / "missing.skd").string() + " -o " + out, 1},
        {noTracks.string() + " -o " + out, 1},
        {kSong.string() + " -o " + (dir.path() / "no-folder" / "out.wav").string(), 1},
    };
    for (const auto& c : cases) {
        const CliRun run = runCli(dir, c.arguments);

        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
        EXPECT_EQ(run.errors.rfind("stochord-cli render: ", 0), 0u) << run.errors;
        EXPECT_EQ(dir.names(), Names{}) << c.arguments;
    }
}

} // namespace
} // namespace stochord
