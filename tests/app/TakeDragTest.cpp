// Dragging the take out of the song view: the file's name, what the drag
// carries, the private folder it is written into, and which presses start it.
#include "app/TakeDrag.h"

#include "take/TakeHistory.h"
#include "take/TakeReader.h"

#include "tests/app/SongViewFixture.h"
#include "tests/support/core/FileBytes.h"
#include "tests/support/core/ScratchDirectory.h"

#include <QMimeData>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QUrl>

#include <chrono>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>

namespace stochord::test {
namespace {

namespace fs = std::filesystem;

TEST(TakeDragFileName, NamesTheSongAndTheTake_SafelyOnAnySystem)
{
    struct NameCase {
        std::string song;
        unsigned take;
        std::string name;
    };
    // Either kind of slash ends the folder part, and the extension goes in either case. Forbidden
    // characters and control bytes each become an underscore; leading dots and outer blanks are
    // dropped. For "/tmp/....skd" the extension leaves "...", the dots go too, and the empty rest
    // becomes "Untitled".
    const NameCase cases[] = {
        {"/home/ann/songs/My Song.skd", 3, "My Song - take 3.mid"},
        {"", 1, "Untitled - take 1.mid"},
        {"C:\\SONGS\\OLDTUNE.SKD", 12, "OLDTUNE - take 12.mid"},
        {"/tmp/a:b*c?d\"e<f>g|h.skd", 2, "a_b_c_d_e_f_g_h - take 2.mid"},
        {"/tmp/tab\there\x7f.skd", 1, "tab_here_ - take 1.mid"},
        {"/tmp/..hidden.skd", 4, "hidden - take 4.mid"},
        {"/tmp/....skd", 5, "Untitled - take 5.mid"},
        {"/tmp/  blank  .skd", 6, "blank - take 6.mid"},
        {"/tmp/no-extension", 7, "no-extension - take 7.mid"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(takeDragFileName(c.song, c.take), c.name) << c.song;

    // A long name is cut between characters, never inside one.
    std::string accents;
    // Each character takes two bytes in UTF-8, so the name is 200 bytes long.
    for (int i = 0; i < 100; ++i)
        accents += "\xc3\xa9"; // é
    // The song's part is limited to 120 bytes, which is exactly 60 of these characters.
    const std::string cut = takeDragFileName("/tmp/" + accents + ".skd", 1);
    EXPECT_EQ(cut, accents.substr(0, 120) + " - take 1.mid");
    // With one byte in front, byte 120 would be the first half of a character. The cut falls back
    // to 119 bytes: the "x" and 59 whole characters.
    EXPECT_EQ(takeDragFileName("/tmp/x" + accents + ".skd", 1),
              "x" + accents.substr(0, 118) + " - take 1.mid");
}

// The cache folder is a scratch directory of the test's own.
class TakeDragFolderTest : public ::testing::Test {
protected:
    // The variable belongs to the whole process, so its old value is copied before it is replaced;
    // the pointer from getenv may not outlive setenv. No value at all is kept apart from an empty
    // one, as the destructor has to restore either.
    TakeDragFolderTest()
    {
        old_ = std::getenv("XDG_CACHE_HOME") ? std::optional<std::string>(std::getenv("XDG_CACHE_HOME"))
                                             : std::nullopt;
        ::setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
    }
    ~TakeDragFolderTest() override
    {
        if (old_)
            ::setenv("XDG_CACHE_HOME", old_->c_str(), 1);
        else
            ::unsetenv("XDG_CACHE_HOME");
    }
    static unsigned modeOf(const fs::path& path)
    {
        // lstat describes a link itself and not what it leads to. A path that cannot be read gives
        // 0, which no test expects, so a missing folder fails the comparison.
        struct stat info {};
        return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    }

    ScratchDirectory cache;

private:
    std::optional<std::string> old_;
};

TEST_F(TakeDragFolderTest, MimeData_IsTheFileInAPrivateFolder_AndTheSameBytes)
{
    TakeRecord take;
    take.number = 3;
    // The header contains zero bytes, which would end a plain C string at once, so its 14 bytes
    // are counted out.
    take.midi = std::string("MThd\0\0\0\6\0\1\0\2\0\x78", 14) + "and the tracks";
    const fs::path folder = takeDragFolder();
    ASSERT_FALSE(folder.empty());
    // One level lies between the cache folder and "drags", which is why the parent is taken twice.
    EXPECT_EQ(folder.parent_path().parent_path(), cache.path());
    EXPECT_EQ(folder.filename(), "drags");
    EXPECT_EQ(modeOf(folder), 0700u);

    const auto data = takeMimeData(take, "/songs/Night Walk.skd", folder);
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->hasFormat("text/uri-list"));
    ASSERT_EQ(data->urls().size(), 1);
    const QUrl url = data->urls().front();
    ASSERT_TRUE(url.isLocalFile());
    const fs::path file = url.toLocalFile().toStdString();
    EXPECT_EQ(file, folder / "Night Walk - take 3.mid");
    EXPECT_EQ(readBytes(file), take.midi);
    const QByteArray bytes = data->data("audio/midi");
    // Built with the size, so the comparison runs past the zero bytes of the header.
    EXPECT_EQ(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())), take.midi);

    // The same take dragged again replaces its file.
    take.midi += " changed";
    // The file's name comes only from the song and the take's number, so changed bytes land on the
    // same path and the old ones must not remain.
    ASSERT_TRUE(takeMimeData(take, "/songs/Night Walk.skd", folder));
    EXPECT_EQ(readBytes(file), take.midi);

    // A take without bytes, or no folder, gives no drag.
    EXPECT_FALSE(takeMimeData(TakeRecord{}, "/songs/Night Walk.skd", folder));
    // An empty path is what takeDragFolder() returns when it refuses, so its result can be passed
    // on unchecked.
    EXPECT_FALSE(takeMimeData(take, "/songs/Night Walk.skd", {}));
}

TEST_F(TakeDragFolderTest, Folder_IsMadeOwnerOnly_AndALinkInItsPlaceIsRefused)
{
    const fs::path drags =
        fs::path(QStandardPaths::writableLocation(QStandardPaths::CacheLocation).toStdString()) / "drags";
    ASSERT_EQ(drags.parent_path().parent_path(), cache.path());
    fs::create_directories(drags);
    // Set explicitly, because the umask decides what create_directories leaves.
    fs::permissions(drags, fs::perms(0755));
    EXPECT_EQ(takeDragFolder(), drags);
    EXPECT_EQ(modeOf(drags), 0700u) << "an older folder open to others is closed";

    // This removes only an empty directory, which holds here as no drag has written into it yet.
    fs::remove(drags);
    const fs::path elsewhere = cache.path() / "elsewhere";
    fs::create_directory(elsewhere);
    fs::create_directory_symlink(elsewhere, drags);
    EXPECT_EQ(takeDragFolder(), fs::path()) << "a link could lead the file anywhere";
    TakeRecord take;
    // The take needs bytes here; without them the drag would be refused for that reason and not
    // for the folder.
    take.midi = "MThd";
    EXPECT_FALSE(takeMimeData(take, "", takeDragFolder()));
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

// What another user left in the folder while it was open to them stays
// harmless: a link under the drag's name is not written through (the file it
// leads to keeps its bytes), a file of theirs is replaced by the user's own.
TEST_F(TakeDragFolderTest, WhatOthersLeftWhileTheFolderWasOpen_IsNeverWrittenThrough)
{
    const fs::path drags =
        fs::path(QStandardPaths::writableLocation(QStandardPaths::CacheLocation).toStdString()) / "drags";
    fs::create_directories(drags);
    fs::permissions(drags, fs::perms(0777));
    const fs::path victim = cache.path() / "victim.txt";
    writeBytes(victim, "the user's own");
    const passwd* nobody = ::getpwnam("nobody");
    // Only root may give files to another user. Run by anyone else, the test keeps its own user as
    // the owner and still checks the link and the replaced file.
    const bool asAnother = ::geteuid() == 0 && nobody != nullptr;
    const fs::path linked = drags / "Linked - take 1.mid";
    const fs::path theirs = drags / "Theirs - take 1.mid";
    fs::create_symlink(victim, linked);
    writeBytes(theirs, "their file");
    if (asAnother) {
        // lchown changes the link itself; chown would follow it and give away the victim file.
        ASSERT_EQ(::lchown(linked.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        ASSERT_EQ(::chown(theirs.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    // The folder is closed to others here, but what already lies in it stays, so the writing below
    // still meets the link and the foreign file.
    const fs::path folder = takeDragFolder();
    ASSERT_EQ(folder, drags);
    TakeRecord take;
    take.number = 1;
    take.midi = "MThd and the tracks";
    for (const char* song : {"/songs/Linked.skd", "/songs/Theirs.skd"}) {
        SCOPED_TRACE(song);
        ASSERT_TRUE(takeMimeData(take, song, folder));
        const fs::path file = folder / takeDragFileName(song, 1);
        // Looked at with lstat, so a link still in place would not count as a regular file, even
        // if it led to one.
        struct stat info {};
        ASSERT_EQ(::lstat(file.c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        // As root this shows that the foreign file was replaced: writing into it would have kept
        // its owner.
        EXPECT_EQ(info.st_uid, ::geteuid());
        EXPECT_EQ(readBytes(file), take.midi);
    }
    EXPECT_EQ(readBytes(victim), "the user's own");
}

// Any permission for the group or for others is taken away, each alone too.
TEST_F(TakeDragFolderTest, AnOlderFolderOpenToAnyoneElse_ComesBackOwnerOnly)
{
    const fs::path drags =
        fs::path(QStandardPaths::writableLocation(QStandardPaths::CacheLocation).toStdString()) / "drags";
    fs::create_directories(drags);
    // Single permissions come first for others, then for the group, with combinations between and
    // after them. The last mode, 0700, is already right and has to stay so. The same folder is
    // opened up again on each pass.
    for (const unsigned mode :
         {0701u, 0702u, 0704u, 0705u, 0707u, 0710u, 0720u, 0740u, 0750u, 0777u, 0700u}) {
        // Prints the three octal digits, as 0750 would otherwise appear as the decimal 488.
        SCOPED_TRACE(std::to_string(mode >> 6) + std::to_string((mode >> 3) & 7) + std::to_string(mode & 7));
        fs::permissions(drags, fs::perms(mode));
        EXPECT_EQ(takeDragFolder(), drags);
        EXPECT_EQ(modeOf(drags), 0700u);
    }
}

TEST_F(TakeDragFolderTest, OldDragFiles_GoAfterADay_AndBeyondTheNewestTwenty)
{
    const fs::path folder = takeDragFolder();
    ASSERT_FALSE(folder.empty());
    // One reading of the clock serves every file, so the ages differ by exactly the minutes given.
    const auto now = fs::file_time_type::clock::now();
    const auto write = [&](const std::string& name, std::chrono::minutes age) {
        writeBytes(folder / name, "MThd");
        fs::last_write_time(folder / name, now - age);
    };
    // The ages run from 0 to 23 minutes, far below a day, so only the count can remove any of
    // these: 0 to 19 stay, 20 to 23 go.
    for (int i = 0; i < 24; ++i)
        write("take " + std::to_string(i) + ".mid", std::chrono::minutes(i)); // 0 is the newest
    write("yesterday.mid", std::chrono::hours(25));
    write("notes.txt", std::chrono::hours(48)); // not ours

    removeOldTakeDragFiles(folder);

    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order. Both lists are sorted as text, which puts "take
    // 10.mid" before "take 2.mid" in each, so they can be compared directly.
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected{"notes.txt"};
    for (int i = 0; i < 20; ++i)
        expected.push_back("take " + std::to_string(i) + ".mid");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
}

// The drag source on the real main window's song view.
class TakeDragSourceTest : public SongViewTest {
protected:
    void SetUp() override { ::setenv("XDG_CACHE_HOME", cache.path().c_str(), 1); }
    void TearDown() override
    {
        ::unsetenv("XDG_CACHE_HOME");
        SongViewTest::TearDown();
    }

    // The main window with the four-track song and its take, its bytes kept
    // as Generate keeps them, and every drag caught instead of run.
    void startWithTake(bool keepBytes = true)
    {
        TStochordWindow& window = startWith(SongMode::ModeRandom, false);
        window.Widget()->resize(760, 1000); // room for every lane above the weights panel
        // The drag takes its file name from this, so the test can expect "four - take 1.mid".
        songState().fileName = "/songs/four.skd";
        const std::string midi = firstGenerateMidi(songState(), 0);
        TakeReadResult read = readTake(midi);
        ASSERT_TRUE(read.ok);
        // Without the bytes the view still has a take to show, but there is nothing a drag could
        // carry.
        window.Takes().publishTake(std::move(read.take), keepBytes ? midi : std::string());
        // The drag source is found among the view's children, so the window has to exist by now.
        // The starter set here only collects the data; a real drag would run its own event loop
        // and wait for a drop.
        for (QObject* child : view().children()) {
            if (auto* source = dynamic_cast<TakeDragSource*>(child))
                source->SetStarter(
                    [this](std::unique_ptr<QMimeData> data) { dragged.push_back(std::move(data)); });
        }
    }

    void mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
    {
        // As Qt reports it, a move is caused by no button, while the ones held down are passed
        // separately.
        QMouseEvent event(type, QPointF(at), QPointF(view().mapToGlobal(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, modifiers);
        // The event is handled before this returns, so a test can look at the collected drags
        // right after the gesture.
        QApplication::sendEvent(&view(), &event);
    }
    // Press, move by `distance` to the right, release.
    void pressAndMove(QPoint at, int distance, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
        mouse(QEvent::MouseMove, at + QPoint(distance, 0), Qt::LeftButton, modifiers);
        // The left button is already up when its release is reported, so none is held.
        mouse(QEvent::MouseButtonRelease, at + QPoint(distance, 0), Qt::NoButton, modifiers);
    }

    ScratchDirectory cache;
    std::vector<std::unique_ptr<QMimeData>> dragged;
};

TEST_F(TakeDragSourceTest, HeaderOrCtrl_DragsTheTake_APlainPressInALaneSelects)
{
    startWithTake();
    // Measured from the platform's own drag distance, so the move is long enough whatever that is
    // set to.
    const int far = QApplication::startDragDistance() + 4;
    const QPoint header(view().width() / 2, SongView::kHeaderHeight / 2);
    const QPoint ruler(view().width() / 3, SongView::kHeaderHeight + SongView::kRulerHeight / 2);
    const QPoint lane = view().LaneRect(2).center();
    // A lane outside the view would make the checks on selection and dragging below meaningless,
    // so the test stops here.
    ASSERT_TRUE(view().rect().contains(lane)) << "the lane is in sight";

    pressAndMove(header, 2);
    EXPECT_TRUE(dragged.empty()) << "a move shorter than the drag distance is a click";

    pressAndMove(header, far);
    ASSERT_EQ(dragged.size(), 1u);
    const QList<QUrl> urls = dragged.front()->urls();
    ASSERT_EQ(urls.size(), 1);
    EXPECT_EQ(urls.front().fileName(), "four - take 1.mid");
    // The same song and arguments give the same bytes as in startWithTake(), so they can be made
    // again for the comparison.
    const std::string midi = firstGenerateMidi(songState(), 0);
    EXPECT_EQ(readBytes(urls.front().toLocalFile().toStdString()), midi);
    EXPECT_EQ(dragged.front()->data("audio/midi").toStdString(), midi);

    pressAndMove(ruler, far);
    EXPECT_EQ(dragged.size(), 1u) << "the ruler seeks while a take plays";
    pressAndMove(ruler, far, Qt::ControlModifier);
    EXPECT_EQ(dragged.size(), 2u);

    pressAndMove(lane, far);
    EXPECT_EQ(dragged.size(), 2u) << "a plain drag in the lanes is no take drag";
    EXPECT_EQ(view().SelectedTrack(), std::optional<std::size_t>(2));

    // Lane 0 and not lane 2 again: the selection has to move, which shows that the press reached
    // the lane even though it also began a drag.
    pressAndMove(view().LaneRect(0).center(), far, Qt::ControlModifier);
    EXPECT_EQ(dragged.size(), 3u);
    EXPECT_EQ(view().SelectedTrack(), std::optional<std::size_t>(0)) << "the press still selects";
}

TEST_F(TakeDragSourceTest, NoTakeOrNoBytes_NoDrag)
{
    startWithTake(false);
    const QPoint header(view().width() / 2, SongView::kHeaderHeight / 2);
    // The same gesture on the header starts a drag when the bytes were kept, so only their absence
    // stops it here.
    pressAndMove(header, 40);
    EXPECT_TRUE(dragged.empty());

    press(Qt::Key_N, Qt::ControlModifier); // File New: the view shows no take
    EXPECT_EQ(view().CurrentTake(), nullptr);
    // Ctrl is held as well this time, so neither way of starting a drag works without a take.
    pressAndMove(header, 40, Qt::ControlModifier);
    EXPECT_TRUE(dragged.empty());
}

} // namespace
} // namespace stochord::test
