/*
 * Exercises writeSongFile and readSongFile on real files, chiefly where the disk or the file does
 * not cooperate. Most tests work in a scratch directory and check three things after a call: the
 * result code, the bytes of the target and the names left in the directory, so that a leftover
 * helper file is noticed. Cases that need a size limit, fewer rights or a guard against blocking
 * run in a forked child, which passes its result back through the exit status.
 */
#include "SongTestSupport.h"

#include "songfile/SongFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace stochord {
namespace {

namespace fs = std::filesystem;
using test::ScratchDirectory;

const std::string kOldContent = "the previous song, which must survive";

TEST(SongFileSave, WritesTheSongAndReadsItBack)
{
    ScratchDirectory dir;
    const SongState song = test::sampleSong(SongMode::ModeConditional);

    ASSERT_EQ(writeSongFile(dir / "song.skd", song), SongWriteResult::Ok);

    EXPECT_EQ(test::readBytes(dir / "song.skd"), encodeSong(song));
    SongState back;
    ASSERT_EQ(readSongFile(dir / "song.skd", back), SongReadResult::Ok);
    EXPECT_EQ(back.mode, SongMode::ModeConditional);
    EXPECT_EQ(back.tracks, song.tracks);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"song.skd"});
}

TEST(SongFileSave, ReplacingAFileKeepsItsPermissionsAndLeavesNothingBeside)
{
    ScratchDirectory dir;
    test::writeBytes(dir / "song.skd", kOldContent);
    // The mode is set explicitly because the one the file was created with depends on the umask of
    // the test run.
    ASSERT_EQ(::chmod((dir / "song.skd").c_str(), 0640), 0);

    ASSERT_EQ(writeSongFile(dir / "song.skd", test::sampleSong(SongMode::ModeRandom)), SongWriteResult::Ok);

    struct stat st {};
    ASSERT_EQ(::stat((dir / "song.skd").c_str(), &st), 0);
    // The mask keeps the permission bits along with setuid, setgid and sticky, and drops the file
    // type that st_mode also holds.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(test::readBytes(dir / "song.skd"), encodeSong(test::sampleSong(SongMode::ModeRandom)));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"song.skd"});
}

TEST(SongFileSave, ThroughASymbolicLinkReplacesTheFileItNamesAndKeepsTheLink)
{
    ScratchDirectory dir;
    test::writeBytes(dir / "real.skd", kOldContent);
    // The link's target is relative, so it has to be resolved from the directory of the link, not
    // from the current one.
    fs::create_symlink("real.skd", dir / "link.skd");
    SongState empty;

    ASSERT_EQ(writeSongFile(dir / "link.skd", empty), SongWriteResult::Ok);

    EXPECT_TRUE(fs::is_symlink(dir / "link.skd"));
    // A song without tracks encodes to this single byte, so nothing of the longer old content may
    // remain behind it.
    EXPECT_EQ(test::readBytes(dir / "real.skd"), "\xFB");
}

TEST(SongFileSave, TargetThatCannotBeCreatedIsReportedAndLeavesNoFile)
{
    ScratchDirectory dir;
    fs::create_directory(dir / "folder.skd");
    const SongState song = test::sampleSong(SongMode::ModeRandom);

    EXPECT_EQ(writeSongFile(dir / "missing" / "song.skd", song), SongWriteResult::CannotCreate);
    EXPECT_EQ(writeSongFile(dir / "folder.skd", song), SongWriteResult::CannotCreate);

    EXPECT_EQ(dir.names(), std::vector<std::string>{"folder.skd"});
    EXPECT_TRUE(fs::is_empty(dir / "folder.skd"));
}

// Runs the save in a child process whose file size limit stops the write part
// way, as a full disk would; SIGXFSZ is ignored so the write fails with EFBIG.
SongWriteResult saveWithSizeLimit(const fs::path& path, const SongState& song, rlim_t limit)
{
    // The child leaves through _exit, so the test framework's exit handlers and the destructors of
    // the parent's objects do not run a second time in the copy. Limits changed in the child do
    // not affect the parent.
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit rl{limit, limit};
        if (::setrlimit(RLIMIT_FSIZE, &rl) != 0 || std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR)
            ::_exit(100);
        ::_exit(static_cast<int>(writeSongFile(path, song)));
    }
    int status = 0;
    // A child that could not start or was killed by a signal gives -1, which no exit status from 0
    // to 255 can equal. A failed setup arrives as 100.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return static_cast<SongWriteResult>(-1);
    return static_cast<SongWriteResult>(WEXITSTATUS(status));
}

TEST(SongFileSave, WriteCutShortIsReportedAndThePreviousFileStaysIntact)
{
    ScratchDirectory dir;
    test::writeBytes(dir / "song.skd", kOldContent);
    const SongState song = test::sampleSong(SongMode::ModeConditional);
    // The encoded song must be larger than the limit, or the write would complete and the test
    // would prove nothing.
    ASSERT_GT(encodeSong(song).size(), 4096u);

    const SongWriteResult result = saveWithSizeLimit(dir / "song.skd", song, 4096);

    EXPECT_EQ(result, SongWriteResult::WriteFailed);
    EXPECT_EQ(test::readBytes(dir / "song.skd"), kOldContent);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"song.skd"});
}

// Runs the save in a child process without root's rights (root may write any
// file), so a file's write protection counts as it does for a person.
SongWriteResult saveUnprivileged(const fs::path& path, const SongState& song)
{
    const pid_t child = ::fork();
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        // The group has to go first: once the user id is dropped, the process no longer has the
        // right to change its group. When the tests do not run as root, this step is skipped.
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(100);
        ::_exit(static_cast<int>(writeSongFile(path, song)));
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return static_cast<SongWriteResult>(-1);
    return static_cast<SongWriteResult>(WEXITSTATUS(status));
}

TEST(SongFileSave, WriteProtectedFileIsNotReplacedEvenInAWritableDirectory)
{
    ScratchDirectory dir;
    // The child may run as another user, who must be able to create files here. That way the
    // refusal can only come from the protection of the file itself.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    test::writeBytes(dir / "song.skd", kOldContent);
    ASSERT_EQ(::chmod((dir / "song.skd").c_str(), 0444), 0);

    const SongWriteResult result = saveUnprivileged(dir / "song.skd", test::sampleSong(SongMode::ModeRandom));

    EXPECT_EQ(result, SongWriteResult::CannotCreate);
    EXPECT_EQ(test::readBytes(dir / "song.skd"), kOldContent);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"song.skd"});
}

TEST(SongFileRead, MissingFileIsCannotOpenAndLeavesTheSongAsItWas)
{
    ScratchDirectory dir;
    SongState song = test::sampleSong(SongMode::ModeConditional);
    // A copy is needed because the call gets the song by reference and could change it in place.
    const TrackTable before = song.tracks;

    EXPECT_EQ(readSongFile(dir / "absent.skd", song), SongReadResult::CannotOpen);

    EXPECT_EQ(song.mode, SongMode::ModeConditional);
    EXPECT_EQ(song.tracks, before);
}

TEST(SongFileRead, StreamFailureIsReadErrorWithTheModeAlreadySet)
{
    SongState song;

    // A regular file by its kind and size (0), whose first read fails.
    EXPECT_EQ(readSongFile("/proc/self/mem", song), SongReadResult::ReadError);

    EXPECT_EQ(song.mode, SongMode::ModeRandom);
    EXPECT_TRUE(song.tracks.empty());
}

// The read runs in a child that an alarm ends should it block; the child
// reports the result and whether the song it was given stayed as it was.
struct GuardedRead {
    // Stays -1 when the child did not exit normally, for example when the alarm ended it, and so
    // matches no expected result.
    int result = -1;
    bool songUntouched = false;
};

// Both answers travel in one exit status: result 3 with an untouched song gives 3 * 2 + 1 = 7, and
// the parent gets back 7 / 2 = 3 and 7 % 2 = 1. An exit status keeps eight bits, so results up to
// 127 fit.
GuardedRead readSongGuarded(const fs::path& path)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(60);
        SongState song = test::sampleSong(SongMode::ModeConditional);
        const TrackTable before = song.tracks;
        const SongReadResult result = readSongFile(path, song);
        const bool untouched = song.mode == SongMode::ModeConditional && song.tracks == before;
        ::_exit(static_cast<int>(result) * 2 + (untouched ? 1 : 0));
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return {};
    return {WEXITSTATUS(status) / 2, WEXITSTATUS(status) % 2 == 1};
}

TEST(SongFileRead, WhatCannotBeASongIsRefusedBeforeReadingAndWithoutWaiting)
{
    ScratchDirectory dir;
    ASSERT_EQ(::mkfifo((dir / "fifo.skd").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.skd");
    // Sparse: the sizes cost no disk.
    for (const auto& [name, size] :
         {std::pair{"over.skd", kMaxSongFileBytes + 1}, {"limit.skd", kMaxSongFileBytes}}) {
        test::writeBytes(dir / name, "");
        // Growing the empty file fills it with zero bytes as far as a reader can tell, one file at
        // the limit and one a byte above it.
        fs::resize_file(dir / name, size);
    }
    struct Case {
        const char* name;
        fs::path path;
        SongReadResult result;
        bool songUntouched;
    };
    const Case cases[] = {
        {"a FIFO with no writer", dir / "fifo.skd", SongReadResult::NotRegularFile, true},
        {"a directory", dir / "folder.skd", SongReadResult::NotRegularFile, true},
        {"an endless device", "/dev/zero", SongReadResult::NotRegularFile, true},
        {"one byte over 64 MiB", dir / "over.skd", SongReadResult::TooLarge, true},
        // 64 MiB of zero bytes: a random song with no tracks, added to what is there.
        {"exactly 64 MiB", dir / "limit.skd", SongReadResult::Ok, false},
    };
    for (const auto& c : cases) {
        // Each case has its own child, so a read that hangs costs one failed row and the remaining
        // cases still run.
        const GuardedRead read = readSongGuarded(c.path);

        EXPECT_EQ(read.result, static_cast<int>(c.result)) << c.name;
        EXPECT_EQ(read.songUntouched, c.songUntouched) << c.name;
    }
}

} // namespace
} // namespace stochord
