// Open, New and Save As: which file is read or written, the caption, and the
// menu items that follow the song.
#include "tests/app/files/FileCommandsFixture.h"

#include <QProcess>
#include <QStringList>

#include <filesystem>
#include <fstream>

using namespace stochord;
using stochord::test::FileCommandsTest;
using stochord::test::InteractionKind;
using stochord::test::kMenuAtStart;
using stochord::test::SongMenu;

class OpenAndMenuTest : public FileCommandsTest {};

TEST_F(OpenAndMenuTest, StartsUntitledWithSaveAndSaveAsGrayed)
{
    EXPECT_EQ(window().GetCaption(), "Stochord");
    EXPECT_EQ(menu(), kMenuAtStart);
}

TEST_F(OpenAndMenuTest, Open_EnablesOnlyTheEditItemOfTheFilesMode)
{
    struct Case {
        SongMode fileMode;
        SongMenu expected;
    };
    const Case cases[] = {
        {SongMode::ModeRandom, {true, true, true, false}},
        {SongMode::ModeConditional, {true, true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fileMode));
        // given
        const std::string name = pathOf("mode.skd");
        givenSongFile(name, c.fileMode, {"One", "Two"});
        driver.ExpectFileDialog(FileDialogKind::Open, name);

        // when
        window().CmOpen();

        // then
        EXPECT_EQ(song().mode, c.fileMode);
        EXPECT_EQ(descriptionsInSong(), (std::vector<std::string>{"One", "Two"}));
        EXPECT_EQ(song().fileName, name);
        EXPECT_FALSE(song().modified);
        EXPECT_EQ(window().GetCaption(), "Stochord - [" + name + "]");
        EXPECT_EQ(menu(), c.expected);
        EXPECT_TRUE(driver.Recorded(InteractionKind::MessageBox).empty());
        driver.ForgetRecord();
    }

    // and New brings the start's menu back
    window().CmNew();
    EXPECT_EQ(menu(), kMenuAtStart);
    EXPECT_EQ(window().GetCaption(), "Stochord");
}

TEST_F(OpenAndMenuTest, Open_ReadsTheSongFileTheChosenNameStandsFor)
{
    // given: files whose names differ from what the dialog may hand back
    givenSongFile(pathOf("SONG.skd"), SongMode::ModeRandom, {"lower extension"});
    givenSongFile(pathOf("LOUD.SKD"), SongMode::ModeRandom, {"upper extension"});
    givenSongFile(pathOf("jazz.v2.skd"), SongMode::ModeRandom, {"two dots"});
    std::filesystem::create_directories(pathOf("SONGS.V2"));
    givenSongFile(pathOf("SONGS.V2/JAZZ.skd"), SongMode::ModeRandom, {"dotted folder"});

    struct Case {
        std::string chosen;
        std::string reads;
        const char* description;
    };
    const Case cases[] = {
        {pathOf("SONG.TXT"), pathOf("SONG.skd"), "lower extension"},
        {pathOf("SONG"), pathOf("SONG.skd"), "lower extension"},
        {pathOf("LOUD.SKD"), pathOf("LOUD.SKD"), "upper extension"},
        {pathOf("LOUD.TXT"), pathOf("LOUD.SKD"), "upper extension"},
        {pathOf("jazz.v2.SKD"), pathOf("jazz.v2.skd"), "two dots"},
        {pathOf("SONGS.V2/JAZZ.SKD"), pathOf("SONGS.V2/JAZZ.skd"), "dotted folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        driver.ExpectFileDialog(FileDialogKind::Open, c.chosen);

        window().CmOpen();

        EXPECT_EQ(song().fileName, c.reads);
        EXPECT_EQ(descriptionsInSong(), (std::vector<std::string>{c.description}));
        EXPECT_EQ(window().GetCaption(), "Stochord - [" + c.reads + "]");
    }
}

TEST_F(OpenAndMenuTest, Open_OfAFileThatCannotBeRead_ReportsItAndLeavesAnEmptySongUnderTheNewName)
{
    std::filesystem::create_directories(pathOf("folder.skd"));
    struct Case {
        std::string chosen;
        std::string message;
        SongMode mode;
        SongMenu expected;
    };
    const Case cases[] = {
        // Nothing was read: the mode stays none, so both Edit items are grayed.
        {pathOf("missing.skd"),
         "File cannot be opened\n" + pathOf("missing.skd") + ": No such file or directory",
         SongMode::ModeNone,
         {true, true, false, false}},
        // Refused before reading: not a song file at all.
        {pathOf("folder.skd"),
         "File cannot be opened\n" + pathOf("folder.skd") + ": it is not a regular file",
         SongMode::ModeNone,
         {true, true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        // given: right after New
        window().CmNew();
        driver.ExpectFileDialog(FileDialogKind::Open, c.chosen);
        driver.ExpectMessageBox(c.message);

        // when
        window().CmOpen();

        // then
        const auto boxes = driver.Recorded(InteractionKind::MessageBox);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Error!");
        EXPECT_EQ(boxes[0].icon, MbIcon::Exclamation);
        EXPECT_EQ(boxes[0].buttons, MbButtons::Ok);
        EXPECT_EQ(boxes[0].owner, &window());
        EXPECT_TRUE(song().tracks.empty());
        EXPECT_EQ(song().mode, c.mode);
        EXPECT_EQ(song().fileName, c.chosen);
        EXPECT_EQ(window().GetCaption(), "Stochord - [" + c.chosen + "]");
        EXPECT_EQ(menu(), c.expected);
        driver.ForgetRecord();
    }

    // and New enables both Edit items again
    window().CmNew();
    EXPECT_EQ(menu(), kMenuAtStart);
}

// The window and stochord-cli word a failed read alike: the window's first
// line and the command line's text before the reason are the same words, and
// the reason after them is the same. They differ on purpose only in layout
// (the window puts the file and the reason on a line of their own).
TEST_F(OpenAndMenuTest, Open_FailsForTheSameReasonInTheWindowAsOnTheCommandLine)
{
    std::filesystem::create_directories(pathOf("folder.skd"));
    {
        // Larger than any song file, made sparse so the test writes nothing.
        std::ofstream big(pathOf("big.skd"), std::ios::binary);
        big.seekp(65 * 1024 * 1024);
        big.put('\0');
    }
    for (const char* name : {"missing.skd", "folder.skd", "big.skd"}) {
        SCOPED_TRACE(name);
        const std::string chosen = pathOf(name);
        QProcess cli;
        cli.start(STOCHORD_BINARY_DIR "/cli/stochord-cli",
                  QStringList{"show", QString::fromStdString(chosen)});
        ASSERT_TRUE(cli.waitForFinished(60000));
        const std::string line = cli.readAllStandardError().trimmed().toStdString();
        const std::string headline = "File cannot be opened: ";
        ASSERT_NE(line.find(headline), std::string::npos) << line;
        const std::string reason = line.substr(line.find(headline) + headline.size());
        EXPECT_FALSE(reason.empty());

        window().CmNew();
        driver.ExpectFileDialog(FileDialogKind::Open, chosen);
        driver.ExpectMessageBox("File cannot be opened\n" + chosen + ": " + reason);
        window().CmOpen();
        driver.Verify();
        driver.ForgetRecord();
    }
}

TEST_F(OpenAndMenuTest, Open_CancelledInTheDialog_KeepsSongNameAndMenu)
{
    givenNamed(pathOf("kept.skd"));
    givenSong(SongMode::ModeConditional, {"Bass"}, /*modified=*/false);
    const SongMenu before = menu();
    driver.ExpectFileDialog(FileDialogKind::Open, std::nullopt);

    window().CmOpen();

    EXPECT_EQ(descriptionsInSong(), (std::vector<std::string>{"Bass"}));
    EXPECT_EQ(song().fileName, pathOf("kept.skd"));
    EXPECT_EQ(window().GetCaption(), "Stochord - [" + pathOf("kept.skd") + "]");
    EXPECT_EQ(menu(), before);
}

TEST_F(OpenAndMenuTest, SaveAs_ReplacesAnExistingFileWithoutAQuestion_AndNamesTheSong)
{
    // given: an untitled song that the Track View has just given its first track
    givenSongFile(pathOf("target.skd"), SongMode::ModeRandom, {"Was here"});
    givenSong(SongMode::ModeRandom, {"Fresh"}, /*modified=*/true);
    ASSERT_EQ(menu(), (SongMenu{false, true, true, false}));
    driver.ExpectFileDialog(FileDialogKind::SaveAs, pathOf("target.SKD"));

    // when
    window().CmSaveAs();

    // then
    const auto& record = driver.Record();
    ASSERT_EQ(record.size(), 1u);
    EXPECT_EQ(record[0].pattern, "*.SKD");
    EXPECT_EQ(record[0].owner, &window());
    EXPECT_EQ(descriptionsInFile(pathOf("target.skd")), (std::vector<std::string>{"Fresh"}));
    EXPECT_EQ(song().fileName, pathOf("target.skd"));
    EXPECT_FALSE(song().modified);
    EXPECT_EQ(window().GetCaption(), "Stochord - [" + pathOf("target.skd") + "]");
    EXPECT_EQ(menu(), (SongMenu{true, true, true, false}));
}

TEST_F(OpenAndMenuTest, SaveAs_CancelledInTheDialog_ChangesNothing)
{
    givenSong(SongMode::ModeRandom, {"Fresh"}, /*modified=*/true);
    const SongMenu before = menu();
    driver.ExpectFileDialog(FileDialogKind::SaveAs, std::nullopt);

    window().CmSaveAs();

    EXPECT_EQ(song().fileName, "");
    EXPECT_TRUE(song().modified);
    EXPECT_EQ(window().GetCaption(), "Stochord");
    EXPECT_EQ(menu(), before);
}

TEST_F(OpenAndMenuTest, SongFilesWithLongPathsOpenAndSave)
{
    // given: a path of several hundred characters
    std::string folder = "d";
    for (int i = 0; i < 12; ++i) {
        folder += "/a-rather-long-folder-name-" + std::to_string(i);
    }
    std::filesystem::create_directories(pathOf(folder));
    const std::string name = pathOf(folder + "/song.skd");
    ASSERT_GT(name.size(), 300u);
    givenSong(SongMode::ModeRandom, {"Far away"}, /*modified=*/true);
    driver.ExpectFileDialog(FileDialogKind::SaveAs, name);
    driver.ExpectFileDialog(FileDialogKind::Open, name);

    // when
    window().CmSaveAs();
    window().CmNew();
    window().CmOpen();

    // then
    EXPECT_EQ(song().fileName, name);
    EXPECT_EQ(descriptionsInSong(), (std::vector<std::string>{"Far away"}));
}
