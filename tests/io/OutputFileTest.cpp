/*
 * Checks what happens to each kind of target when OutputFile, or the one-call replaceFileContents,
 * puts new bytes at a path. Regular files are replaced by way of a second file beside them,
 * devices and FIFOs are written into, and folders, sockets and write-protected files are refused.
 * An OutputFile opens in its constructor, takes write() and takes effect with commit(); destroyed
 * before that, it leaves the old file alone. Most tests work in a fresh ScratchDirectory and also
 * list its names, so that a leftover file shows up. Cases that need root are skipped for other
 * users.
 */
#include "io/OutputFile.h"
#include "io/ReplaceFile.h"

#include "tests/support/core/FileBytes.h"
#include "tests/support/core/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <pwd.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace stochord {
namespace {

namespace fs = std::filesystem;
using test::ScratchDirectory;

const std::string kOld = "the previous contents";
const std::string kNew = "new contents";

// The struct keyword is required, because the function stat hides the type of the same name. lstat
// lets the tests see a link as a link.
struct stat statOf(const fs::path& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

// Devices are made with mknod in the test's own folder, never used in /dev:
// a fault here must not replace the machine's /dev/null. Only root may make them.
bool makeDevice(const fs::path& path, unsigned minor)
{
    // On Linux, major 1 holds the memory devices: minor 3 is null and minor 7 is full.
    return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0;
}

TEST(OutputFile, EachKindOfTargetIsReplacedWrittenIntoOrRefusedAsItsKindWants)
{
    using Setup = std::function<bool(const fs::path& target)>;
    // One row makes a target, names the expected result and describes the target afterwards. An
    // empty check means that the kind alone is compared.
    struct Case {
        const char* what;
        Setup setup; // false: the case cannot be made here, skipped
        FileWriteResult result;
        const char* reason; // the start of reason(), for failures
        mode_t kind;        // what the target is afterwards (S_IFREG, S_IFCHR...)
        std::function<void(const fs::path&)> check;
    };
    const auto regularWith = [](mode_t mode) {
        return [mode](const fs::path& target) {
            test::writeBytes(target, kOld);
            // The mode is set after the bytes are written: 0444 would keep an ordinary user from
            // writing them, and chmod is not subject to the umask.
            return ::chmod(target.c_str(), mode) == 0;
        };
    };
    const auto holds = [](const std::string& bytes, mode_t mode) {
        // Captures copies, because bytes is a reference that may be gone by the time the row is
        // checked.
        return [bytes, mode](const fs::path& target) {
            EXPECT_EQ(test::readBytes(target), bytes);
            EXPECT_EQ(statOf(target).st_mode & 07777, mode);
        };
    };
    const Case cases[] = {
        {"a new file", [](const fs::path&) { return true; }, FileWriteResult::Ok, "", S_IFREG,
         [](const fs::path& target) { EXPECT_EQ(test::readBytes(target), kNew); }},
        {"a file of mode 0640, which keeps it", regularWith(0640), FileWriteResult::Ok, "", S_IFREG,
         holds(kNew, 0640)},
        {"a file nobody may write (also refused for root)", regularWith(0444), FileWriteResult::CannotCreate,
         "Permission denied", S_IFREG, holds(kOld, 0444)},
        {"a folder", [](const fs::path& target) { return fs::create_directory(target); },
         FileWriteResult::CannotCreate, "is a folder", S_IFDIR, nullptr},
        {"a socket",
         [](const fs::path& target) {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // Copies at most one byte less than the array holds; the zeroed address then keeps
             // its terminating null.
             target.string().copy(address.sun_path, sizeof address.sun_path - 1);
             const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
             ::close(fd);
             // bind creates the socket's entry in the folder, and that entry stays after the
             // descriptor is closed.
             return bound;
         },
         FileWriteResult::CannotCreate, "is a socket", S_IFSOCK, nullptr},
        {"a null device, written into", [](const fs::path& target) { return makeDevice(target, 3); },
         FileWriteResult::Ok, "", S_IFCHR, nullptr},
        {"a full device, written into and failing with the system's reason",
         [](const fs::path& target) { return makeDevice(target, 7); }, FileWriteResult::WriteFailed,
         "No space left on device", S_IFCHR, nullptr},
    };
    for (const Case& c : cases) {
        ScratchDirectory dir;
        const fs::path target = dir / "out";
        if (!c.setup(target)) {
            // Only a device may fail to be set up, and only without root; a failure in another row
            // ends the test instead of passing as a skip.
            ASSERT_TRUE(c.kind == S_IFCHR && ::geteuid() != 0) << c.what << ": could not be set up";
            continue; // devices need root
        }
        const FileWriteResult result = replaceFileContents(target, kNew);
        EXPECT_EQ(result, c.result) << c.what;
        if (result != FileWriteResult::Ok) {
            // replaceFileContents returns no reason text, so the failure is produced again with an
            // OutputFile. Refused targets already have a reason after the constructor; the full
            // device opens, and gets its reason when write() fails.
            OutputFile out(target);
            if (out.isOpen() && !out.write(kNew))
                out.commit();
            EXPECT_TRUE(out.reason().starts_with(c.reason)) << c.what << ": " << out.reason();
        }
        EXPECT_EQ(statOf(target).st_mode & S_IFMT, c.kind) << c.what;
        if (c.check)
            c.check(target);
        std::vector<std::string> left = dir.names();
        EXPECT_EQ(left, std::vector<std::string>{"out"}) << c.what << ": nothing beside it";
    }
}

TEST(OutputFile, AFifoIsWrittenIntoAndStaysAFifo)
{
    ScratchDirectory dir;
    const fs::path fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // Opening a FIFO for reading waits for a writer, so the reader needs its own thread. It sees
    // the end of the data once the writer closes, and received is looked at only after join().
    std::thread reader([&] { received = test::readBytes(fifo); });
    EXPECT_EQ(replaceFileContents(fifo, kNew), FileWriteResult::Ok);
    reader.join();
    EXPECT_EQ(received, kNew);
    EXPECT_TRUE(S_ISFIFO(statOf(fifo).st_mode));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"pipe"});
}

TEST(OutputFile, ALinkPlantedInASharedStickyFolderByAnotherUserIsNotFollowed)
{
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || nobody == nullptr)
        GTEST_SKIP() << "needs root to give a link to user nobody";
    ScratchDirectory dir;
    // Lets other users pass through the scratch folder to the shared one.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const fs::path shared = dir / "shared";
    ASSERT_TRUE(fs::create_directory(shared));
    // Mode 01777 is that of a typical /tmp: everybody may create entries, but the sticky bit
    // limits who may remove them. chmod sets it exactly, whatever the umask.
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const fs::path secret = dir / "secret";
    test::writeBytes(secret, kOld);
    ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);

    // Followed: the user's own link, and one the folder's owner made.
    fs::create_symlink(secret, shared / "mine");
    EXPECT_EQ(replaceFileContents(shared / "mine", kNew), FileWriteResult::Ok);
    EXPECT_EQ(test::readBytes(secret), kNew);
    EXPECT_TRUE(fs::is_symlink(shared / "mine"));

    // The old contents are put back first; otherwise the new bytes from the followed link would
    // hide whether the planted one was refused.
    test::writeBytes(secret, kOld);
    fs::create_symlink(secret, shared / "planted");
    // lchown changes the owner of the link itself; chown would follow it and give away the secret
    // file.
    ASSERT_EQ(::lchown((shared / "planted").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    EXPECT_EQ(replaceFileContents(shared / "planted", kNew), FileWriteResult::CannotCreate);
    // errno is read before the OutputFile below makes further system calls that could overwrite
    // it.
    EXPECT_EQ(errno, EACCES);
    OutputFile out(shared / "planted");
    EXPECT_FALSE(out.isOpen());
    EXPECT_NE(out.reason().find("not followed"), std::string::npos) << out.reason();
    EXPECT_EQ(test::readBytes(secret), kOld);
    EXPECT_TRUE(fs::is_symlink(shared / "planted"));

    // The same link in a folder that is not sticky is followed, as the kernel does.
    ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
    EXPECT_EQ(replaceFileContents(shared / "planted", kNew), FileWriteResult::Ok);
    EXPECT_EQ(test::readBytes(secret), kNew);
}

TEST(OutputFile, SameFileIsFoundThroughLinksButNotForFilesThatDoNotExist)
{
    ScratchDirectory dir;
    test::writeBytes(dir / "song.skd", kOld);
    fs::create_symlink("song.skd", dir / "link.skd");
    EXPECT_TRUE(isSameFile(dir / "song.skd", dir / "song.skd"));
    EXPECT_TRUE(isSameFile(dir / "song.skd", dir / "link.skd"));
    EXPECT_TRUE(isSameFile(dir / "song.skd", dir.path() / "." / "song.skd"));
    EXPECT_FALSE(isSameFile(dir / "song.skd", dir / "new.skd"));
    // Equal paths are not enough: with no file there, the answer is false, so this is no
    // substitute for comparing paths.
    EXPECT_FALSE(isSameFile(dir / "missing", dir / "missing"));
}

// The kernel follows at most 40 links in one lookup; the output follows them
// one by one to the same limit, also to a file not made yet.
TEST(OutputFile, AChainOfFortyLinksIsFollowed_OneMoreIsRefusedAsALoop)
{
    const struct {
        int links;
        bool written;
    } cases[] = {{1, true}, {40, true}, {41, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.links);
        ScratchDirectory dir;
        // Each link names the next and the last names out.mid: with 40 links, link0 leads to link1
        // and link39 to out.mid. With one link, link0 points straight at it. The targets need not
        // exist when the links are made.
        for (int i = 0; i < c.links; ++i)
            fs::create_symlink(i + 1 < c.links ? "link" + std::to_string(i + 1) : std::string("out.mid"),
                               dir / ("link" + std::to_string(i)));
        OutputFile out(dir / "link0");
        const bool written = out.isOpen() && out.write(kNew) && out.commit() == FileWriteResult::Ok;
        EXPECT_EQ(written, c.written) << out.reason();
        if (c.written) {
            EXPECT_EQ(test::readBytes(dir / "out.mid"), kNew);
            EXPECT_TRUE(fs::is_symlink(dir / "link0"));
        } else {
            EXPECT_EQ(out.error(), ELOOP);
            EXPECT_EQ(out.reason(), std::strerror(ELOOP));
            // The refused chain must not create its final target either.
            EXPECT_FALSE(fs::exists(dir / "out.mid"));
        }
    }
}

// write(2) that writes nothing and says no error: the device is full. Were it
// tried again it would go on writing nothing; after many tries this one fails
// with another reason, so that such a loop is seen, not waited for.
class WritesNothing : public FileOperations {
public:
    ssize_t write(int, const void*, std::size_t) override
    {
        if (++calls > 100) {
            errno = EIO;
            return -1;
        }
        return 0;
    }
    int calls = 0;
};

TEST(OutputFile, AWriteOfNothing_GivesTheNoSpaceReasonAtOnce)
{
    ScratchDirectory dir;
    // Declared before out, so that it is still alive when out is destroyed.
    WritesNothing operations;
    OutputFile out(dir / "out.mid", operations);
    ASSERT_TRUE(out.isOpen()) << out.reason();
    EXPECT_FALSE(out.write(kNew));
    // Exactly one call shows that the empty write was taken as final and not repeated.
    EXPECT_EQ(operations.calls, 1);
    EXPECT_EQ(out.result(), FileWriteResult::WriteFailed);
    EXPECT_EQ(out.reason(), std::strerror(ENOSPC));
    EXPECT_NE(out.commit(), FileWriteResult::Ok);
    // out is still alive here, so the unfinished file must already be gone without help from its
    // destructor.
    EXPECT_EQ(dir.names(), std::vector<std::string>{}) << "nothing is left";
}

TEST(OutputFile, AnOutputNotCommittedLeavesTheOldFileAndNothingBeside)
{
    ScratchDirectory dir;
    test::writeBytes(dir / "song.skd", kOld);
    {
        OutputFile out(dir / "song.skd");
        ASSERT_TRUE(out.replacing());
        EXPECT_TRUE(out.write(kNew));
        // Two names prove that the bytes went to a separate file. Leaving this block without
        // commit() must remove it.
        EXPECT_EQ(dir.names().size(), 2u) << "the new file beside the old one";
    }
    EXPECT_EQ(test::readBytes(dir / "song.skd"), kOld);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"song.skd"});
}

} // namespace
} // namespace stochord
