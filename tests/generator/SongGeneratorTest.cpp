/*
 * Runs SongGenerator on the fixture songs inside a scratch directory and checks the order of its
 * steps, the bytes and mode of the temporary MIDI file, and what is left on disk. FakeSteps takes
 * the place of the user interface and captures the file during playback, because a finished run
 * has deleted it. The expected bytes come from firstGenerateMidi, given a fresh song and the
 * number of random draws already used. The last test covers the choice of the default directory
 * alone.
 */
#include "generator/SongGenerator.h"

#include "generator/SongWriter.h"
#include "io/TempMidiFile.h"
#include "tests/generator/SongFixtures.h"
#include "tests/support/core/FileBytes.h"
#include "tests/support/core/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stochord {
namespace {

namespace fs = std::filesystem;
using namespace test;

// lstat describes a link itself, not what it points to. The mask drops the file type and keeps the
// permission bits with setuid, setgid and sticky, so results compare directly with values such as
// 0600.
unsigned modeOf(const fs::path& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Records every call, and what the file held while it was being played.
class FakeSteps : public GenerateSteps {
public:
    std::vector<std::string> calls;
    fs::path played;
    std::string playedBytes;
    unsigned playedMode = 0;
    std::string failure;

    void BeginBusy() override { calls.push_back("busy"); }
    void EndBusy() override { calls.push_back("idle"); }
    void PlayMidiFile(const fs::path& midiFile) override
    {
        calls.push_back("play");
        played = midiFile;
        // Bytes and mode are taken during the call; by the time run() returns the file is gone.
        playedBytes = readBytes(midiFile);
        playedMode = modeOf(midiFile);
    }
    void OfferMidiExport(const fs::path& midiFile) override
    {
        calls.push_back("export");
        EXPECT_EQ(midiFile, played);
        // The export step needs the file as its source, so deletion has to wait until this call is
        // over.
        EXPECT_TRUE(fs::exists(midiFile));
    }
    void ReportFailure(std::string_view message) override
    {
        calls.push_back("failure");
        // Copies the text into a string, since a string_view may not outlive the call that passed
        // it.
        failure = message;
    }
};

// A fresh directory to hold the generator's private directory.
class SongGeneratorTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // A test may leave the directory closed to its owner; the scratch
        // directory could not be removed then.
        std::error_code ignored;
        // The error_code form does not throw when the directory was never made or is already gone.
        fs::permissions(privateDir_, fs::perms::owner_all, ignored);
    }

    // Each call makes a new generator, so only the song, with its random state, and steps_ carry
    // over between two runs in one test.
    void run(SongState& song) { SongGenerator(song, steps_, privateDir_).run(); }

    // Must stay declared before privateDir_, whose initialiser uses it. The private directory
    // itself is not created here, so a plain run has to make it.
    const ScratchDirectory base_;
    fs::path privateDir_ = base_ / "stochord";
    FakeSteps steps_;
};

using Calls = std::vector<std::string>;

TEST_F(SongGeneratorTest, Run_PlaysAndOffersTheFirstGenerateBytesThenDeletesTheFile)
{
    SongState song = songStartsAt1And5And9();

    run(song);

    EXPECT_EQ(steps_.calls, (Calls{"busy", "idle", "play", "export"}));
    EXPECT_EQ(steps_.played, privateDir_ / "346.mid");
    // The expected bytes need a newly built song, because run() has already changed this one. The
    // 0 says that no draws came before.
    EXPECT_EQ(steps_.playedBytes, firstGenerateMidi(songStartsAt1And5And9(), 0));
    EXPECT_EQ(steps_.playedMode, 0600u);
    EXPECT_EQ(modeOf(privateDir_), 0700u);
    EXPECT_FALSE(fs::exists(steps_.played));
    EXPECT_EQ(song.ScratchTrack, song.tracks.at(2));
}

TEST_F(SongGeneratorTest, Run_ContinuesTheSongsRandomSequence)
{
    SongState song = songTwoNotes();
    RandomSource afterFirstRun;
    // One run uses 1 + 2 + 2 * 2 = 7 draws, so the eighth draw names the second file.
    for (int i = 0; i < 1 + 6; ++i) // the name, two chain starts, two notes of two draws
        afterFirstRun.Next();

    run(song);
    run(song);

    EXPECT_EQ(steps_.played, privateDir_ / (std::to_string(afterFirstRun.Next()) + ".mid"));
    EXPECT_EQ(steps_.playedBytes, firstGenerateMidi(songTwoNotes(), 1 + 6));
}

TEST_F(SongGeneratorTest, Run_NeverTouchesAFileOrLinkThatHoldsTheName)
{
    ASSERT_TRUE(fs::create_directory(privateDir_));
    // create_directory leaves the mode subject to the umask. It is set exactly here, because a
    // directory open to others would be refused before any name is tried.
    fs::permissions(privateDir_, fs::perms::owner_all, fs::perm_options::replace);
    const fs::path victim = base_ / "victim";
    writeBytes(victim, "keep me");
    writeBytes(privateDir_ / "346.mid", "not ours");
    fs::create_symlink(victim, privateDir_ / "347.mid");
    SongState song = songOneTrackTwoMeasures();

    run(song);

    // 346 is a file and 347 a link, so the name moves up by one twice. Following the link would
    // have overwritten the victim.
    EXPECT_EQ(steps_.played, privateDir_ / "348.mid");
    EXPECT_EQ(readBytes(privateDir_ / "346.mid"), "not ours");
    EXPECT_TRUE(fs::is_symlink(privateDir_ / "347.mid"));
    EXPECT_EQ(readBytes(victim), "keep me");
    EXPECT_FALSE(fs::exists(privateDir_ / "348.mid"));
}

TEST_F(SongGeneratorTest, Run_RefusesADirectoryThatIsNotPrivate)
{
    const fs::path elsewhere = base_ / "elsewhere";
    ASSERT_TRUE(fs::create_directory(elsewhere));
    fs::permissions(elsewhere, fs::perms::owner_all, fs::perm_options::replace);
    struct Case {
        const char* name;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        {"a link to a directory", [&] { fs::create_directory_symlink(elsewhere, privateDir_); }},
        {"open to the group and others",
         [&] {
             fs::create_directory(privateDir_);
             fs::permissions(privateDir_, fs::perms::owner_all | fs::perms::group_all | fs::perms::others_all,
                             fs::perm_options::replace);
         }},
        {"a file", [&] { writeBytes(privateDir_, "x"); }},
        {"a missing parent", [&] { privateDir_ = base_ / "missing" / "stochord"; }},
    };
    for (const auto& c : cases) {
        // The last case points privateDir_ elsewhere, so the original path is kept for the
        // clean-up and put back afterwards.
        const fs::path keep = privateDir_;
        c.prepare();
        steps_ = FakeSteps();
        SongState song = songOneTrackTwoMeasures();

        run(song);

        EXPECT_EQ(steps_.calls, (Calls{"busy", "idle", "failure"})) << c.name;
        // rfind with position 0 tests for a prefix; the system's reason after the colon differs
        // from case to case.
        EXPECT_EQ(steps_.failure.rfind(
                      "Cannot create the temporary MIDI file in " + privateDir_.string() + ": ", 0),
                  0u)
            << c.name << ": " << steps_.failure;
        EXPECT_EQ(song.random.state(), 22695478u) << c.name; // only the name was drawn
        EXPECT_TRUE(fs::is_empty(elsewhere)) << c.name;
        std::error_code ignored;
        // Removes a link without entering its target, so the directory behind it survives for the
        // later cases.
        fs::remove_all(keep, ignored);
        privateDir_ = keep;
    }
}

TEST_F(SongGeneratorTest, Run_WhenTheFileCannotBeWritten_ReportsItPlaysNothingAndDeletesIt)
{
    // In a child process: the file size limit makes the writes fail.
    const auto generateWithTinyFileLimit = [this] {
        // Unless ignored, this signal would end the process at the first write past the limit;
        // ignored, the write fails with an error the generator can report.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100, 100};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return false;
        SongState song = songStartsAt1And5And9();
        run(song);
        const std::string expected =
            "Cannot write the temporary MIDI file " + (privateDir_ / "346.mid").string();
        // Failed expectations in the child would not reach the parent, so the outcome is folded
        // into one bool and passed on as the exit code.
        return steps_.calls == Calls{"busy", "idle", "failure"} && steps_.failure.rfind(expected, 0) == 0 &&
               fs::is_empty(privateDir_);
    };
    // _Exit runs no destructors, so the child does not remove the scratch directory that the
    // parent still uses.
    EXPECT_EXIT(std::_Exit(generateWithTinyFileLimit() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST(TempMidiFile, DefaultDirectory_IsTheRuntimeDirectoryOrAPerUserOneInTheTempDirectory)
{
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    // Copied because the pointer from getenv may no longer be valid after setenv.
    const std::string keep = saved != nullptr ? saved : "";
    const fs::path perUser = fs::temp_directory_path() / ("stochord-" + std::to_string(::geteuid()));

    ::setenv("XDG_RUNTIME_DIR", "/run/user/4242", 1);
    EXPECT_EQ(TempMidiFile::defaultDirectory(), fs::path("/run/user/4242/stochord"));
    ::setenv("XDG_RUNTIME_DIR", "relative/dir", 1); // not usable: must be absolute
    EXPECT_EQ(TempMidiFile::defaultDirectory(), perUser);
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(TempMidiFile::defaultDirectory(), perUser);

    // If the variable was unset at the start, the unsetenv above has already restored that state.
    if (saved != nullptr)
        ::setenv("XDG_RUNTIME_DIR", keep.c_str(), 1);
}

} // namespace
} // namespace stochord
