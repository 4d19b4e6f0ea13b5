/*
 * Runs stochord-cli's render command as a child process and judges it from outside, by its exit
 * status, its stderr and the files it leaves. runCli passes the arguments through the shell and
 * hands back a CliRun; the sound is then read by readWav or by sox. Each test works in a scratch
 * directory of its own, whose listing shows whether a run left anything behind.
 */
#include "SoundFixtures.h"
#include "tests/support/core/SoxReading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace stochord {
namespace {

using test::ScratchDirectory;
using Names = std::vector<std::string>;

// 4/4 at 120 beats a minute, measures 1 to 15: thirty seconds of three tracks.
const std::filesystem::path kSong = STOCHORD_SOURCE_DIR "/tests/playback/data/thirty-seconds.skd";

// The status stays -1 when the command did not end by a normal exit, so it cannot be taken for one
// of the expected 0, 1 or 2.
struct CliRun {
    int status = -1;
    std::string errors;
};

// The arguments reach the shell unquoted so that it splits them into words; a path inside them
// must therefore hold no space.
CliRun runCli(const ScratchDirectory& dir, const std::string& arguments)
{
    const auto errors = dir.path() / "stderr.txt";
    const std::string command = "'" STOCHORD_CLI "' render " + arguments + " 2>'" + errors.string() + "'";
    const int raw = std::system(command.c_str());
    CliRun run;
    // std::system gives a wait status, not the exit code, and WEXITSTATUS has a meaning only once
    // WIFEXITED holds.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.errors = test::readBytes(errors);
    // Read first, then removed: the tests compare dir.names() with what the command itself wrote,
    // and this file would show up there.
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
    // Spelling out 0 must give the same bytes as leaving the option away, which pins the default.
    ASSERT_EQ(runCli(dir, kSong.string() + " -o " + again.string() + " --draws 0").status, 0);
    // Here the option stands before the song, so this run also shows that the order of the words
    // is free.
    ASSERT_EQ(runCli(dir, "--draws 7 " + kSong.string() + " -o " + other.string()).status, 0);

    test::WavSound sound;
    ASSERT_TRUE(test::readWav(first, sound));
    // 15 measures of 4 beats at half a second each make 30 s; the 5 s above that leave room for
    // the sound to die away.
    EXPECT_GE(sound.seconds(), 30.0);
    EXPECT_LE(sound.seconds(), 35.0);
    EXPECT_GT(sound.rms(0.0, 30.0), 0.005);
    EXPECT_EQ(test::readBytes(first), test::readBytes(again));
    EXPECT_NE(test::readBytes(first), test::readBytes(other));
}

TEST(RenderCommand, Normalize_PeaksAtMinusOneDbfs)
{
    ScratchDirectory dir;
    const auto plain = dir.path() / "plain.wav";
    const auto normal = dir.path() / "normal.wav";
    ASSERT_EQ(runCli(dir, kSong.string() + " -o " + plain.string()).status, 0);
    ASSERT_EQ(runCli(dir, kSong.string() + " --normalize -o " + normal.string()).status, 0);
    const auto peak = [](const std::filesystem::path& file) {
        test::WavSound sound;
        EXPECT_TRUE(test::readWav(file, sound));
        int loudest = 0;
        for (const auto sample : sound.samples)
            loudest = std::max(loudest, std::abs(int{sample}));
        // The floor of 1 keeps a silent file out of log10(0): it comes out at about -90 dB. A peak
        // of -1 dBFS is a sample near 29205.
        return 20 * std::log10(std::max(1, loudest) / 32768.0);
    };
    EXPECT_NEAR(peak(normal), -1.0, 0.1);
    EXPECT_LT(peak(plain), -6.0);
}

TEST(RenderCommand, Errors_GiveOneLineAndAStatus_AndWriteNothing)
{
    ScratchDirectory dir;
    // The input lies in a directory of its own, so that the output directory can be expected to be
    // empty after each case.
    ScratchDirectory songs;
    const auto noTracks = songs.path() / "empty.skd";
    test::writeBytes(noTracks, "\xFB"); // the random mode's byte and no track
    const std::string out = (dir.path() / "out.wav").string();
    struct ErrorCase {
        std::string arguments;
        int status;
    };
    // Status 2 stands for words the command cannot use (no song, no output, a missing or
    // unreadable value, an unknown option), status 1 for usable words whose song or output file
    // fails.
    const ErrorCase cases[] = {
        {"", 2},
        {kSong.string(), 2},
        {kSong.string() + " -o", 2},
        {kSong.string() + " -o " + out + " --draws many", 2},
        {kSong.string() + " -o " + out + " --loud", 2},
        {(dir.path() / "missing.skd").string() + " -o " + out, 1},
        {noTracks.string() + " -o " + out, 1},
        {kSong.string() + " -o " + (dir.path() / "no-folder" / "out.wav").string(), 1},
        {kSong.string() + " -o " + (dir.path() / "no-folder" / "out.flac").string(), 1},
        {kSong.string() + " -o " + (dir.path() / "no-folder" / "out.ogg").string(), 1},
    };
    for (const auto& c : cases) {
        const CliRun run = runCli(dir, c.arguments);

        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(run.errors.rfind("stochord-cli render: ", 0), 0u) << run.errors;
        EXPECT_EQ(dir.names(), Names{}) << c.arguments;
    }
}

// Each kind as sox, reading it on its own, sees it: the kind, stereo at
// 44.1 kHz, the song's thirty seconds, sound and not silence. Another
// extension, and standard output, stay WAV.
TEST(RenderCommand, Extension_ChoosesWavFlacOrOggVorbis_AsSoxReadsThem)
{
    if (!test::soxAvailable())
        GTEST_SKIP() << "sox with Ogg Vorbis (libsox-fmt-all) is not installed";
    ScratchDirectory dir;
    struct KindCase {
        std::string name;
        std::string type;
        std::string encoding;
    };
    // TAKE.OGA covers both the second Ogg extension and capital letters; take.out has an extension
    // of no known kind and falls back to WAV.
    const KindCase cases[] = {
        {"take.wav", "wav", "Signed Integer PCM"}, {"take.flac", "flac", "FLAC"},
        {"take.ogg", "vorbis", "Vorbis"},          {"TAKE.OGA", "vorbis", "Vorbis"},
        {"take.out", "wav", "Signed Integer PCM"},
    };
    for (const auto& c : cases) {
        const auto out = dir.path() / c.name;
        const CliRun run = runCli(dir, kSong.string() + " -o " + out.string());
        ASSERT_EQ(run.status, 0) << c.name << ": " << run.errors;

        const auto sound = test::soxRead(out);
        ASSERT_TRUE(sound) << c.name;
        EXPECT_EQ(sound->type, c.type) << c.name;
        EXPECT_EQ(sound->encoding, c.encoding) << c.name;
        EXPECT_EQ(sound->channels, 2) << c.name;
        EXPECT_EQ(sound->sampleRate, 44100) << c.name;
        EXPECT_GE(sound->seconds, 30.0) << c.name;
        EXPECT_LE(sound->seconds, 35.0) << c.name;
        EXPECT_GT(sound->rms, 0.001) << c.name << " is silent";
        // Removed so that the listing after it shows only leftovers, such as a temporary file.
        std::filesystem::remove(out);
        EXPECT_EQ(dir.names(), Names{}) << c.name << ": nothing is left beside it";
    }

    // A pipe has no extension: standard output is WAV.
    const auto piped = dir.path() / "piped.wav";
    // Built by hand because runCli does not redirect standard output, which carries the sound
    // here.
    const std::string command =
        "'" STOCHORD_CLI "' render " + kSong.string() + " -o - > '" + piped.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(test::readBytes(piped).substr(0, 4), "RIFF");
    const auto sound = test::soxRead(piped);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->type, "wav");
    EXPECT_GE(sound->seconds, 30.0);
}

} // namespace
} // namespace stochord
