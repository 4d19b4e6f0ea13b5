// Where Open and Save As start: beside the song, or where the last one of
// them went while the song is untitled.
#include "tests/app/files/FileCommandsFixture.h"

#include <filesystem>
#include <optional>

using namespace stochord;
using stochord::test::FileCommandsTest;
using stochord::test::InteractionKind;

class StartFolderTest : public FileCommandsTest {
protected:
    // Runs Open or Save As, answering its dialog with `chosen` (nullopt:
    // Cancel), and gives the folder the dialog started in.
    std::string startOf(FileDialogKind kind, std::optional<std::string> chosen)
    {
        driver.ForgetRecord();
        driver.ExpectFileDialog(kind, std::move(chosen));
        if (kind == FileDialogKind::Open) {
            learn ? window().CmLearnMidi() : window().CmOpen();
        } else {
            window().CmSaveAs();
        }
        const auto record = driver.Recorded(InteractionKind::FileDialog);
        return record.empty() ? "(no dialog)" : record.front().directory;
    }

    // Open's dialog is File, Learn from MIDI File's instead.
    bool learn = false;

    std::string folder(const std::string& name)
    {
        const std::string path = pathOf(name);
        std::filesystem::create_directories(path);
        return path;
    }
};

TEST_F(StartFolderTest, OpenAndSaveAsStartBesideTheSongOrWhereTheLastOneWent)
{
    const std::string songs = folder("songs");
    const std::string other = folder("other");
    const std::string opened = songs + "/tune.skd";
    givenSongFile(opened, SongMode::ModeRandom, {"Tune"});

    // A fresh, untitled start: the current directory.
    EXPECT_EQ(startOf(FileDialogKind::Open, opened), "");
    // Beside the song that was opened, for both.
    EXPECT_EQ(startOf(FileDialogKind::SaveAs, std::nullopt), songs);
    EXPECT_EQ(startOf(FileDialogKind::Open, std::nullopt), songs);
    // Saved elsewhere: now beside it.
    EXPECT_EQ(startOf(FileDialogKind::SaveAs, other + "/copy.skd"), songs);
    EXPECT_EQ(song().fileName, other + "/copy.skd");
    EXPECT_EQ(startOf(FileDialogKind::Open, std::nullopt), other);

    // Untitled again: where the last dialog went, not the current directory;
    // a cancelled dialog changes nothing.
    window().CmNew();
    EXPECT_EQ(startOf(FileDialogKind::Open, std::nullopt), other);
    EXPECT_EQ(startOf(FileDialogKind::SaveAs, std::nullopt), other);
}

TEST_F(StartFolderTest, LearnFromMidiStartsBesideTheSongAsOpenDoes)
{
    const std::string songs = folder("songs");
    const std::string opened = songs + "/tune.skd";
    givenSongFile(opened, SongMode::ModeRandom, {"Tune"});
    EXPECT_EQ(startOf(FileDialogKind::Open, opened), "");

    learn = true;
    EXPECT_EQ(startOf(FileDialogKind::Open, std::nullopt), songs);
}

TEST_F(StartFolderTest, ASongNamedWithoutAFolderStartsInTheFolderItStandsFor)
{
    givenNamed("relative.skd");
    const std::string expected = std::filesystem::current_path().lexically_normal().string();
    EXPECT_EQ(startOf(FileDialogKind::SaveAs, std::nullopt), expected);
}
