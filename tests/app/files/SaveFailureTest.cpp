// Saves that fail: what the user is told, and that the song stays changed so
// that it is never dropped without a question.
#include "tests/app/files/FileCommandsFixture.h"

#include "app/FileCommandMessages.h"

#include <QGuiApplication>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

using namespace stochord;
using stochord::test::FileCommandsTest;
using stochord::test::InteractionKind;

namespace {

// Caps the size of any file this process writes, as a full disk would; root
// is bound by it too. A write past the cap fails with EFBIG instead of
// raising SIGXFSZ.
class FileSizeCap {
public:
    explicit FileSizeCap(rlim_t bytes)
    {
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ok_ = ::getrlimit(RLIMIT_FSIZE, &old_) == 0;
        rlimit capped = old_;
        capped.rlim_cur = bytes;
        ok_ = ok_ && ::setrlimit(RLIMIT_FSIZE, &capped) == 0;
    }
    ~FileSizeCap()
    {
        if (ok_) {
            ::setrlimit(RLIMIT_FSIZE, &old_);
        }
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeCap(const FileSizeCap&) = delete;
    FileSizeCap& operator=(const FileSizeCap&) = delete;
    bool ok() const { return ok_; }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = SIG_DFL;
    bool ok_ = false;
};

const std::string kQuestion(kQuerySaveText);
// The first line as it has always been; then where and why; then what it means.
std::string saveFailedText(const std::string& file)
{
    return "Problem encountered while writing file\n" + file + ": File too large\n\n" +
           std::string(kSaveFailedNext);
}

} // namespace

class SaveFailureTest : public FileCommandsTest {};

TEST_F(SaveFailureTest, SaveThatCannotCreateTheFile_SaysSo_AndKeepsTheSongChanged)
{
    // given: the song's name is taken by a folder, which no save may replace
    std::filesystem::create_directories(pathOf("taken.skd"));
    givenNamed(pathOf("taken.skd"));
    givenSong(SongMode::ModeRandom, {"Bass"}, /*modified=*/true);
    driver.ExpectMessageBox("Cannot write to file\n" + pathOf("taken.skd") + ": Is a directory");

    // when
    window().CmSave();

    // then
    const auto boxes = driver.Recorded(InteractionKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error!");
    EXPECT_EQ(boxes[0].icon, MbIcon::Exclamation);
    EXPECT_EQ(boxes[0].buttons, MbButtons::Ok);
    EXPECT_EQ(boxes[0].owner, &window());
    EXPECT_TRUE(song().modified);
    EXPECT_TRUE(std::filesystem::is_directory(pathOf("taken.skd")));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(SaveFailureTest, SaveAsThatCannotCreateTheFile_StillNamesTheSongAndEnablesSave)
{
    std::filesystem::create_directories(pathOf("taken.skd"));
    givenSong(SongMode::ModeRandom, {"Bass"}, /*modified=*/true);
    driver.ExpectFileDialog(FileDialogKind::SaveAs, pathOf("taken.skd"));
    driver.ExpectMessageBox("Cannot write to file\n" + pathOf("taken.skd") + ": Is a directory");

    window().CmSaveAs();

    EXPECT_TRUE(song().modified);
    EXPECT_EQ(song().fileName, pathOf("taken.skd"));
    EXPECT_EQ(window().GetCaption(), "Stochord - [" + pathOf("taken.skd") + "]");
    EXPECT_TRUE(window().IsMenuItemEnabled(CM_SAVE));
}

TEST_F(SaveFailureTest, SaveThatFailsWhileWriting_SaysSo_KeepsTheOldFileAndTheSongChanged)
{
    // given: a saved one-track song, now grown to three tracks, and room for
    // no more than the old file
    const std::string name = pathOf("song.skd");
    givenSongFile(name, SongMode::ModeRandom, {"Old"});
    const auto oldSize = std::filesystem::file_size(name);
    givenNamed(name);
    givenSong(SongMode::ModeRandom, {"One", "Two", "Three"}, /*modified=*/true);
    driver.ExpectMessageBox(saveFailedText(name));

    // when
    {
        FileSizeCap cap(oldSize + 10);
        ASSERT_TRUE(cap.ok());
        window().CmSave();
    }

    // then
    const auto boxes = driver.Recorded(InteractionKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error!");
    EXPECT_EQ(boxes[0].icon, MbIcon::Exclamation);
    EXPECT_EQ(boxes[0].owner, &window());
    EXPECT_TRUE(song().modified);
    EXPECT_EQ(descriptionsInFile(name), (std::vector<std::string>{"Old"}));
    EXPECT_EQ(std::filesystem::file_size(name), oldSize);
    EXPECT_TRUE(window().IsMenuItemEnabled(CM_SAVE));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // No half-written file is left beside the song.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pathOf("")), {}), 1);
}

TEST_F(SaveFailureTest, ExitYesWithAFailingSave_KeepsTheProgramRunning)
{
    // given
    window().Create();
    const std::string name = pathOf("song.skd");
    givenSongFile(name, SongMode::ModeRandom, {"Old"});
    const auto oldSize = std::filesystem::file_size(name);
    givenNamed(name);
    givenSong(SongMode::ModeRandom, {"One", "Two", "Three"}, /*modified=*/true);
    driver.ExpectMessageBox(kQuestion, MbResult::Yes);
    driver.ExpectMessageBox(saveFailedText(name));

    // when
    {
        FileSizeCap cap(oldSize + 10);
        ASSERT_TRUE(cap.ok());
        window().CmExit();
    }

    // then
    EXPECT_TRUE(window().IsOpen());
    EXPECT_EQ(descriptionsInSong(), (std::vector<std::string>{"One", "Two", "Three"}));
    EXPECT_TRUE(song().modified);

    // and when the disk has room again, the same answer saves and ends
    driver.ExpectMessageBox(kQuestion, MbResult::Yes);
    window().CmExit();
    EXPECT_FALSE(window().IsOpen());
    EXPECT_EQ(descriptionsInFile(name), (std::vector<std::string>{"One", "Two", "Three"}));
}
