#include "generator/SongWriter.h"
#include "songfile/SongFile.h"
#include "tests/generator/SongFixtures.h"
#include "tests/support/core/FileBytes.h"
#include "tests/support/core/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace stochord {
namespace {

namespace fs = std::filesystem;
using namespace test;

struct Outcome {
    int status = -1;
    std::string err;
};

class GenerateCommandTest : public ::testing::Test {
protected:
    fs::path song(const SongState& state)
    {
        const fs::path path = dir_ / "song.skd";
        EXPECT_EQ(writeSongFile(path, state), SongWriteResult::Ok);
        return path;
    }

    Outcome cli(std::vector<std::string> words)
    {
        const std::string program = std::string(STOCHORD_BINARY_DIR) + "/cli/stochord-cli";
        words.insert(words.begin(), {program, "generate"});
        std::vector<char*> argv;
        for (auto& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        const std::string errPath = (dir_ / "stderr.txt").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        Outcome outcome;
        const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(spawned, 0) << program;
        int status = 0;
        if (spawned == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            outcome.status = WEXITSTATUS(status);
        outcome.err = readBytes(errPath);
        fs::remove(errPath);
        return outcome;
    }

    const ScratchDirectory dir_;
};

TEST_F(GenerateCommandTest, WritesTheFirstGenerateFileOfTheSong)
{
    const SongState state = songDelay3360();
    const fs::path in = song(state);

    EXPECT_EQ(cli({in, "-o", dir_ / "out.mid"}).status, 0);
    EXPECT_EQ(readBytes(dir_ / "out.mid"), firstGenerateMidi(state, 0));

    EXPECT_EQ(cli({in, "--draws", "5", "-o", dir_ / "five.mid"}).status, 0);
    EXPECT_EQ(readBytes(dir_ / "five.mid"), firstGenerateMidi(state, 5));
}

TEST_F(GenerateCommandTest, Failures_GiveOneLineAndLeaveNothingUnderTheOutputName)
{
    const fs::path good = song(songOneTrackTwoMeasures());
    const fs::path empty = dir_ / "empty.skd";
    ASSERT_EQ(writeSongFile(empty, makeSong(SongMode::ModeRandom, {})), SongWriteResult::Ok);
    struct Case {
        const char* name;
        std::vector<std::string> words;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {"a missing song",
         {dir_ / "missing.skd", "-o", dir_ / "out.mid"},
         1,
         "stochord-cli generate: cannot open '" + (dir_ / "missing.skd").string() +
             "': File cannot be opened\n"},
        {"a song without tracks",
         {empty, "-o", dir_ / "out.mid"},
         1,
         "stochord-cli generate: " + empty.string() + " holds no song tracks: is it a .skd song file?\n"},
        {"an output in a missing directory",
         {good, "-o", dir_ / "no" / "out.mid"},
         1,
         "stochord-cli generate: cannot create '" + (dir_ / "no" / "out.mid").string() + "'\n"},
        {"no output",
         {good},
         2,
         "stochord-cli generate: --output is required (try 'stochord-cli generate --help')\n"},
        {"a bad count",
         {good, "-o", dir_ / "out.mid", "--draws", "-1"},
         2,
         "stochord-cli generate: --draws: needs a count 0..1000000000, not '-1' (try 'stochord-cli generate "
         "--help')\n"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = cli(c.words);

        EXPECT_EQ(outcome.status, c.status) << c.name;
        EXPECT_EQ(outcome.err, c.message) << c.name;
        EXPECT_FALSE(fs::exists(dir_ / "out.mid")) << c.name;
    }
    // Only the two songs remain: no temporary file was left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 2);
}

TEST_F(GenerateCommandTest, AFailedRun_KeepsAnEarlierOutputFile)
{
    const fs::path out = dir_ / "out.mid";
    std::ofstream(out, std::ios::binary) << "earlier";

    EXPECT_EQ(cli({dir_ / "missing.skd", "-o", out}).status, 1);

    EXPECT_EQ(readBytes(out), "earlier");
}

} // namespace
} // namespace stochord
