/*
 * Checks that replacing a file is all or nothing, by watching the system calls it makes and the
 * files it leaves. RecordingOperations sits between the code under test and the system: its
 * overridden calls are noted in a list and passed on, and some can be told to fail once instead.
 * The tests compare that list with the expected order, then look in the directory to see that the
 * target holds the old or the new bytes in full and that no temporary file remains. Further cases
 * cover ownership, a directory that cannot be flushed, and symbolic links.
 */
#include "io/ReplaceFile.h"

#include "io/OutputFile.h"

#include "tests/support/core/FileBytes.h"
#include "tests/support/core/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace stochord {
namespace {

namespace fs = std::filesystem;
using test::ScratchDirectory;

const std::string kOld = "the previous contents, which must survive";
const std::string kNew = "new contents";

// Passes every call on to the system and notes it as "call name", naming the
// new file "new", the directory "dir" and anything else by its file name. One
// call can be made to fail instead, once, with EIO.
class RecordingOperations : public FileOperations {
public:
    // The name given here must match one that fails() is asked about: write, fchown, fchmod,
    // fsync, close or rename. An open or unlink cannot be made to fail this way.
    explicit RecordingOperations(std::string failing = {}) : failing_(std::move(failing)) {}

    std::vector<std::string> calls;

    int open(const char* path, int flags, mode_t mode) override
    {
        // The call comes before the note, since the descriptor it returns is the key under which
        // later calls look up the name. An open that gets a closed number again overwrites the old
        // entry, so the directory is not noted as "new".
        const int fd = FileOperations::open(path, flags, mode);
        if (fd >= 0)
            names_[fd] = nameOf(path);
        note("open", fd >= 0 ? names_[fd] : nameOf(path));
        return fd;
    }
    ssize_t write(int fd, const void* data, std::size_t size) override
    {
        note("write", names_[fd]);
        return fails("write") ? -1 : FileOperations::write(fd, data, size);
    }
    int fchown(int fd, uid_t owner, gid_t group) override
    {
        note("fchown", names_[fd]);
        return fails("fchown") ? -1 : FileOperations::fchown(fd, owner, group);
    }
    int fchmod(int fd, mode_t mode) override
    {
        note("fchmod", names_[fd]);
        return fails("fchmod") ? -1 : FileOperations::fchmod(fd, mode);
    }
    int fsync(int fd) override
    {
        note("fsync", names_[fd]);
        return fails("fsync") ? -1 : FileOperations::fsync(fd);
    }
    int close(int fd) override
    {
        note("close", names_[fd]);
        // The descriptor is released either way, as close(2) releases it.
        const int result = FileOperations::close(fd);
        return fails("close") ? -1 : result;
    }
    int rename(const char* from, const char* to) override
    {
        note("rename", nameOf(from) + " " + nameOf(to));
        return fails("rename") ? -1 : FileOperations::rename(from, to);
    }
    int unlink(const char* path) override
    {
        note("unlink", nameOf(path));
        return FileOperations::unlink(path);
    }

private:
    // A longer name ending in .tmp counts as the new file, whatever stands before the ending, so
    // the expected lists need not spell out the temporary name. A plain file /x/song.skd gives
    // "song.skd"; a path ending in a slash has an empty file name and gives "dir".
    static std::string nameOf(const fs::path& path)
    {
        const std::string name = path.filename().string();
        if (name.size() > 4 && name.ends_with(".tmp"))
            return "new";
        return name.empty() || name == "." ? "dir" : fs::is_directory(path) ? "dir" : name;
    }
    void note(const char* call, const std::string& name) { calls.push_back(std::string(call) + " " + name); }
    bool fails(const char* call)
    {
        if (failing_ != call)
            return false;
        // Clearing the name makes the failure happen once: with "fsync", the first flush fails and
        // a later one would go through. errno is set as a failing system call sets it, for code
        // that reports the cause.
        failing_.clear();
        errno = EIO;
        return true;
    }

    std::string failing_;
    std::map<int, std::string> names_;
};

// Flushing the data before the rename keeps a crash from leaving the target's name on bytes that
// were not yet stored; flushing the directory afterwards makes the rename itself last. With no
// file to replace there are no permissions to carry over, so the first case has no fchmod.
TEST(ReplaceFileContents, DataReachesTheDiskBeforeTheRenameAndTheRenameBeforeTheDirectoryFlush)
{
    struct Case {
        const char* name;
        bool existing;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"a new file",
         false,
         {"open new", "write new", "fsync new", "close new", "rename new song.skd", "open dir", "fsync dir",
          "close dir"}},
        {"replacing a file: its permissions first",
         true,
         {"open new", "fchmod new", "write new", "fsync new", "close new", "rename new song.skd", "open dir",
          "fsync dir", "close dir"}},
    };
    for (const auto& c : cases) {
        ScratchDirectory dir;
        if (c.existing)
            test::writeBytes(dir / "song.skd", kOld);
        RecordingOperations operations;

        EXPECT_EQ(replaceFileContents(dir / "song.skd", kNew, operations), FileWriteResult::Ok) << c.name;

        EXPECT_EQ(operations.calls, c.calls) << c.name;
        EXPECT_EQ(test::readBytes(dir / "song.skd"), kNew) << c.name;
        EXPECT_EQ(dir.names(), std::vector<std::string>{"song.skd"}) << c.name;
    }
}

// Each expected list ends with the failing call and the unlink that clears away the new file, so a
// step run after a failure would show up as an extra entry. The old file is there beforehand,
// which is why fchmod appears in the lists.
TEST(ReplaceFileContents, AFailingStepIsReportedWithTheOldFileIntactAndNothingBesideIt)
{
    struct Case {
        const char* failing;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"fchmod", {"open new", "fchmod new", "unlink new"}},
        {"write", {"open new", "fchmod new", "write new", "unlink new"}},
        {"fsync", {"open new", "fchmod new", "write new", "fsync new", "unlink new"}},
        {"close", {"open new", "fchmod new", "write new", "fsync new", "close new", "unlink new"}},
        {"rename",
         {"open new", "fchmod new", "write new", "fsync new", "close new", "rename new song.skd",
          "unlink new"}},
    };
    for (const auto& c : cases) {
        ScratchDirectory dir;
        test::writeBytes(dir / "song.skd", kOld);
        RecordingOperations operations(c.failing);

        EXPECT_EQ(replaceFileContents(dir / "song.skd", kNew, operations), FileWriteResult::WriteFailed)
            << c.failing;

        EXPECT_EQ(operations.calls, c.calls) << c.failing;
        EXPECT_EQ(test::readBytes(dir / "song.skd"), kOld) << c.failing;
        EXPECT_EQ(dir.names(), std::vector<std::string>{"song.skd"}) << c.failing;
    }
}

// Another user's file replaced (by root) stays theirs; where their owner
// cannot be given to the new file, the file is not replaced at all.
TEST(ReplaceFileContents, AnotherUsersFileKeepsItsOwner_OrIsNotReplaced)
{
    // Giving a file to another user takes root's rights, so the test skips itself without them.
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || nobody == nullptr)
        GTEST_SKIP() << "needs root and user nobody to own the file";
    for (const char* failing : {"", "fchown"}) {
        SCOPED_TRACE(failing);
        ScratchDirectory dir;
        const fs::path file = dir / "song.skd";
        test::writeBytes(file, kOld);
        ASSERT_EQ(::chown(file.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
        RecordingOperations operations(failing);
        OutputFile out(file, operations);
        if (*failing == '\0') {
            ASSERT_TRUE(out.isOpen()) << out.reason();
            ASSERT_TRUE(out.write(kNew));
            ASSERT_EQ(out.commit(), FileWriteResult::Ok);
            EXPECT_EQ(operations.calls[1], "fchown new") << "before its permissions, which a chown may clear";
            EXPECT_EQ(operations.calls[2], "fchmod new");
            EXPECT_EQ(test::readBytes(file), kNew);
        } else {
            EXPECT_FALSE(out.isOpen());
            EXPECT_EQ(out.result(), FileWriteResult::CannotCreate);
            EXPECT_EQ(out.reason(), "it belongs to user " + std::to_string(nobody->pw_uid) + ", group " +
                                        std::to_string(nobody->pw_gid) +
                                        ", which a new file in its place cannot keep (Input/output error)");
            // The refusal comes on opening, before a byte is written: the new file is made, cannot
            // be given to the owner, and is removed.
            EXPECT_EQ(operations.calls, (std::vector<std::string>{"open new", "fchown new", "unlink new"}));
            EXPECT_EQ(test::readBytes(file), kOld);
        }
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, nobody->pw_uid);
        EXPECT_EQ(info.st_gid, nobody->pw_gid);
        // 07777 masks off the file type bits and keeps the permissions with the set-id and sticky
        // bits, so an st_mode of 0100640 compares as 0640.
        EXPECT_EQ(info.st_mode & 07777, 0640u);
        EXPECT_EQ(dir.names(), std::vector<std::string>{"song.skd"});
    }
}

// A directory that refuses to be flushed only weakens durability: the bytes
// are already in place under the target's name.
TEST(ReplaceFileContents, ADirectoryThatCannotBeFlushedStillCountsAsSaved)
{
    ScratchDirectory dir;
    struct FailsSecondFsync : RecordingOperations {
        int fsyncs = 0;
        int fsync(int fd) override
        {
            // The first fsync is for the new file and the second for the directory. The base call
            // still runs and is noted; just its result is replaced.
            const int result = RecordingOperations::fsync(fd);
            if (++fsyncs == 2) {
                errno = EINVAL;
                return -1;
            }
            return result;
        }
    } operations;

    EXPECT_EQ(replaceFileContents(dir / "song.skd", kNew, operations), FileWriteResult::Ok);
    EXPECT_EQ(test::readBytes(dir / "song.skd"), kNew);
    EXPECT_EQ(operations.calls.back(), "close dir");
}

// The new bytes must land on the file a link leads to, since renaming onto the link's own name
// would put a plain file in its place. Links that cannot be followed to a usable place give
// CannotCreate and stay as they were.
TEST(ReplaceFileContents, ALinkStaysALinkWhereverItPoints)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links; // name, where it points
        FileWriteResult result;
        const char* written; // the file that then holds the new bytes, or nullptr
    };
    const Case cases[] = {
        {"to a file not made yet", {{"song.skd", "real.skd"}}, FileWriteResult::Ok, "real.skd"},
        {"through a chain of links to a file not made yet",
         {{"song.skd", "middle.skd"}, {"middle.skd", "real.skd"}},
         FileWriteResult::Ok,
         "real.skd"},
        {"to a file in a directory that does not exist",
         {{"song.skd", "missing/real.skd"}},
         FileWriteResult::CannotCreate,
         nullptr},
        {"to itself", {{"song.skd", "song.skd"}}, FileWriteResult::CannotCreate, nullptr},
        {"round a loop of two",
         {{"song.skd", "other.skd"}, {"other.skd", "song.skd"}},
         FileWriteResult::CannotCreate,
         nullptr},
    };
    for (const auto& c : cases) {
        ScratchDirectory dir;
        for (const auto& [name, target] : c.links)
            fs::create_symlink(target, dir / name);

        EXPECT_EQ(replaceFileContents(dir / "song.skd", kNew), c.result) << c.name;

        for (const auto& [name, target] : c.links) {
            EXPECT_TRUE(fs::is_symlink(dir / name)) << c.name << ": " << name;
            EXPECT_EQ(fs::read_symlink(dir / name), target) << c.name << ": " << name;
        }
        // What must be left is the links and, where the save succeeds, the file written. For the
        // chain of links that sorts to middle.skd, real.skd, song.skd, the order in which names()
        // is expected to list them.
        std::vector<std::string> expected;
        for (const auto& link : c.links)
            expected.push_back(link.first);
        if (c.written != nullptr) {
            EXPECT_EQ(test::readBytes(dir / c.written), kNew) << c.name;
            expected.push_back(c.written);
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(dir.names(), expected) << c.name << ": nothing else left beside";
    }
}

} // namespace
} // namespace stochord
