#include "generator/SongWriter.h"
#include "songfile/SongFile.h"
#include "tests/generator/SongFixtures.h"
#include "tests/support/core/FileBytes.h"
#include "tests/support/core/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <functional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace stochord {
namespace {

namespace fs = std::filesystem;
using namespace test;
using namespace std::string_literals;

struct Outcome {
    int status = -1;
    std::string err;
    long peakKilobytes = 0; // the largest resident set of the run
};

class GenerateCommandTest : public ::testing::Test {
protected:
    fs::path song(const SongState& state)
    {
        const fs::path path = dir_ / "song.skd";
        EXPECT_EQ(writeSongFile(path, state), SongWriteResult::Ok);
        return path;
    }

    // Standard output goes to `out` (when not -1) and is closed in the test.
    Outcome cli(std::vector<std::string> words, int out = -1)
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
        if (out >= 0)
            posix_spawn_file_actions_adddup2(&actions, out, 1);
        pid_t pid = 0;
        Outcome outcome;
        const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(spawned, 0) << program;
        if (out >= 0)
            ::close(out);
        if (spawned == 0 && onRunning_)
            onRunning_();
        int status = 0;
        struct rusage usage {};
        if (spawned == 0 && ::wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status))
            outcome.status = WEXITSTATUS(status);
        outcome.peakKilobytes = usage.ru_maxrss;
        outcome.err = readBytes(errPath);
        fs::remove(errPath);
        return outcome;
    }

    const ScratchDirectory dir_;
    std::function<void()> onRunning_; // while the program runs: e.g. read its pipe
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

// Tracks of 127/1 in thirty-seconds over 999 measures: a song file of a few
// hundred bytes whose MIDI file takes 24 MB a track.
SongState longestSong(int tracks, std::uint16_t measures = 999)
{
    std::vector<TrackSpec> songTracks;
    for (int t = 0; t < tracks; ++t) {
        TrackSpec track;
        track.startMeasure = 1;
        track.endMeasure = measures;
        track.timeSigNumerator = 127;
        track.timeSigDenominator = 1;
        track.channel = static_cast<std::uint8_t>(t + 1);
        track.notes = weights({{t, 1}});
        track.rhythms = weights({{5, 1}});
        songTracks.push_back(track);
    }
    return makeSong(SongMode::ModeRandom, songTracks);
}

TEST_F(GenerateCommandTest, ALargeFile_IsWrittenWithoutHoldingItInMemory)
{
    const fs::path small = dir_ / "small.skd";
    const fs::path large = dir_ / "large.skd";
    ASSERT_EQ(writeSongFile(small, songOneTrackTwoMeasures()), SongWriteResult::Ok);
    ASSERT_EQ(writeSongFile(large, longestSong(2)), SongWriteResult::Ok);

    const Outcome few = cli({small, "-o", dir_ / "small.mid"});
    const Outcome many = cli({large, "-o", dir_ / "large.mid"});

    ASSERT_EQ(few.status, 0) << few.err;
    ASSERT_EQ(many.status, 0) << many.err;
    constexpr std::uintmax_t kMegabyte = 1024 * 1024;
    const std::uintmax_t size = fs::file_size(dir_ / "large.mid");
    EXPECT_GT(size, 45 * kMegabyte);
    // Held in memory, the file alone would take 46 MB more than the small
    // song's run (and twice that while its buffer grew). Streamed, the
    // sanitizer build still takes some 7-8.5 MB more (its quarantine keeps
    // the freed chunk buffers), so the bound leaves room above that.
    EXPECT_LT(many.peakKilobytes - few.peakKilobytes, 16 * 1024)
        << "small song: " << few.peakKilobytes << " KB, large: " << many.peakKilobytes << " KB";
    // The sanitizer build's code alone is about 85 MB of it (every subcommand
    // adds some, the libraries that draw PNG pictures about 15 MB, the MIDI
    // ports' a few); with the file held as well it would be over 130 MB.
    EXPECT_LT(many.peakKilobytes, 100 * 1024);
    std::ifstream file(dir_ / "large.mid", std::ios::binary);
    file.seekg(-3, std::ios::end);
    std::string end(3, '\0');
    file.read(end.data(), 3);
    EXPECT_EQ(end, "\xFF\x2F\x00"s) << "the last track ends with its end-of-track event";
}

// Standard output cannot be positioned to fill in chunk lengths afterwards:
// a pipe cannot, and a file opened for appending would not obey. Either way
// the bytes are those of the file output, also for a track chunk larger than
// the writer holds before it would go back to fill in the length.
TEST_F(GenerateCommandTest, ToStandardOutput_GivesTheFileBytes_IntoAPipeAndAfterAnAppendedFile)
{
    const struct {
        const char* what;
        SongState state;
        std::size_t least; // bytes of the file, at least
    } cases[] = {
        // about 600 KB: many times the pipe's and the writer's buffers
        {"three tracks of about 200 KB", longestSong(3, 8), 500'000},
        {"one track of about 1.4 MB", longestSong(1, 60), 1'200'000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path in = song(c.state);
        const std::string expected = firstGenerateMidi(c.state, 0);
        EXPECT_GT(expected.size(), c.least);

        int ends[2] = {-1, -1};
        ASSERT_EQ(::pipe(ends), 0);
        std::string piped;
        onRunning_ = [&] {
            char chunk[65536];
            for (ssize_t n; (n = ::read(ends[0], chunk, sizeof chunk)) > 0;)
                piped.append(chunk, static_cast<std::size_t>(n));
            ::close(ends[0]);
        };
        EXPECT_EQ(cli({in, "-o", "-"}, ends[1]).status, 0);
        onRunning_ = nullptr;
        EXPECT_TRUE(piped == expected) << piped.size() << " bytes for " << expected.size();

        const fs::path appended = dir_ / "appended.mid";
        std::ofstream(appended, std::ios::binary) << "earlier";
        const int file = ::open(appended.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        ASSERT_GE(file, 0);
        EXPECT_EQ(cli({in, "-o", "-"}, file).status, 0);
        EXPECT_TRUE(readBytes(appended) == "earlier" + expected) << readBytes(appended).size() << " bytes";
    }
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
             "': File cannot be opened: No such file or directory\n"},
        {"a song without tracks",
         {empty, "-o", dir_ / "out.mid"},
         1,
         "stochord-cli generate: " + empty.string() + " holds no song tracks: is it a .skd song file?\n"},
        {"an output in a missing directory",
         {good, "-o", dir_ / "no" / "out.mid"},
         1,
         "stochord-cli generate: cannot create '" + (dir_ / "no" / "out.mid").string() +
             "': No such file or directory\n"},
        {"no output",
         {good},
         2,
         "stochord-cli generate: --output is required (try 'stochord-cli generate --help')\n"},
        {"a bad count",
         {good, "-o", dir_ / "out.mid", "--draws", "-1"},
         2,
         "stochord-cli generate: --draws: needs a count 0..4294967295, not '-1' (try 'stochord-cli generate "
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
