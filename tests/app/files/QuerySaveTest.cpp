// The modified-song question as New, Open, Exit and the window's close meet it.
#include "tests/app/files/FileCommandsFixture.h"

#include "app/FileCommandMessages.h"

#include <QWidget>

using namespace stochord;
using stochord::test::FileCommandsTest;
using stochord::test::InteractionKind;
using stochord::test::SongMenu;

namespace {
const std::string kQuestion(kQuerySaveText);
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class QuerySaveTest : public FileCommandsTest {};

TEST_F(QuerySaveTest, New_AsksNothing_WhenTheSongIsUnchanged)
{
    // given: a named, saved song (any interaction would fail the test)
    givenNamed(pathOf("old.skd"));
    // Unmodified is what matters here: a name and tracks alone do not bring up the question.
    givenSong(SongMode::ModeRandom, {"Bass"}, /*modified=*/false);

    // when
    window().CmNew();

    // then
    EXPECT_TRUE(driver.Record().empty());
    EXPECT_TRUE(song().tracks.empty());
    EXPECT_EQ(song().fileName, "");
    // New also takes the mode back to none, where givenSong had set it to random.
    EXPECT_EQ(song().mode, SongMode::ModeNone);
    EXPECT_EQ(window().GetCaption(), "Stochord");
}

TEST_F(QuerySaveTest, New_OnAChangedSong_AsksAndCancelChangesNothing)
{
    // given
    givenNamed(pathOf("old.skd"));
    givenSong(SongMode::ModeConditional, {"Bass", "Lead"}, /*modified=*/true);
    const SongMenu before = menu();
    driver.ExpectMessageBox(kQuestion, MbResult::Cancel);

    // when
    window().CmNew();

    // then: the question as it always was
    const auto boxes = driver.Recorded(InteractionKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "File Save");
    EXPECT_EQ(boxes[0].icon, MbIcon::Question);
    EXPECT_EQ(boxes[0].buttons, MbButtons::YesNoCancel);
    EXPECT_EQ(boxes[0].owner, &window());
    // and nothing moved
    EXPECT_EQ(descriptionsInSong(), (std::vector<std::string>{"Bass", "Lead"}));
    EXPECT_TRUE(song().modified);
    EXPECT_EQ(song().mode, SongMode::ModeConditional);
    EXPECT_EQ(song().fileName, pathOf("old.skd"));
    EXPECT_EQ(window().GetCaption(), "Stochord - [" + pathOf("old.skd") + "]");
    EXPECT_EQ(menu(), before);
}

TEST_F(QuerySaveTest, New_OnAChangedSong_NoDropsTheChanges)
{
    givenNamed(pathOf("old.skd"));
    givenSong(SongMode::ModeRandom, {"Bass"}, /*modified=*/true);
    driver.ExpectMessageBox(kQuestion, MbResult::No);

    window().CmNew();

    EXPECT_TRUE(song().tracks.empty());
    EXPECT_FALSE(song().modified);
    // givenNamed sets only the name and writes no file, so a file here would mean that No had
    // saved the song.
    EXPECT_FALSE(std::filesystem::exists(pathOf("old.skd")));
    EXPECT_EQ(window().GetCaption(), "Stochord");
}

TEST_F(QuerySaveTest, Open_YesOnANamedSong_SavesWithoutADialog_ThenShowsFileOpen)
{
    // given: the file on disk holds an older state of the song
    const std::string name = pathOf("named.skd");
    // Differs from the song in memory, so the file's content tells whether the save took place.
    givenSongFile(name, SongMode::ModeRandom, {"Old"});
    givenNamed(name);
    givenSong(SongMode::ModeRandom, {"New one", "Second"}, /*modified=*/true);
    driver.ExpectMessageBox(kQuestion, MbResult::Yes);
    // Cancelling File Open leaves the saved song in place, so its name and flag can still be
    // checked.
    driver.ExpectFileDialog(FileDialogKind::Open, std::nullopt);

    // when
    window().CmOpen();

    // then: the question, then straight to File Open, with the song saved in between
    const auto& record = driver.Record();
    // Two entries and no more: a named song is saved under its own name, so Save As must not
    // appear between the question and File Open.
    ASSERT_EQ(record.size(), 2u);
    EXPECT_EQ(record[0].kind, InteractionKind::MessageBox);
    EXPECT_EQ(record[1].kind, InteractionKind::FileDialog);
    EXPECT_EQ(record[1].fileKind, FileDialogKind::Open);
    EXPECT_EQ(record[1].pattern, "*.SKD");
    EXPECT_EQ(record[1].owner, &window());
    EXPECT_EQ(descriptionsInFile(name), (std::vector<std::string>{"New one", "Second"}));
    EXPECT_FALSE(song().modified);
    EXPECT_EQ(song().fileName, name);
}

TEST_F(QuerySaveTest, Open_NoThenCancel_KeepsTheSongButClearsModified_SoExitAsksNothing)
{
    // given
    givenNamed(pathOf("kept.skd"));
    givenSong(SongMode::ModeRandom, {"Bass"}, /*modified=*/true);
    driver.ExpectMessageBox(kQuestion, MbResult::No);
    // No clears the flag even though this dialog is then cancelled, so the kept changes no longer
    // count as unsaved.
    driver.ExpectFileDialog(FileDialogKind::Open, std::nullopt);

    // when
    window().CmOpen();

    // then
    EXPECT_EQ(descriptionsInSong(), (std::vector<std::string>{"Bass"}));
    EXPECT_EQ(song().fileName, pathOf("kept.skd"));
    EXPECT_FALSE(song().modified);

    // and when: Exit asks nothing, lets the help file go and closes the window
    driver.ForgetRecord();
    // SetUp builds the window but does not create it. Without this step IsOpen could not tell a
    // finished exit from a window that never opened.
    window().Create();
    ASSERT_TRUE(window().IsOpen());
    window().CmExit();

    const auto& record = driver.Record();
    // The single entry is the help request, which rules out a question: the earlier No had already
    // cleared the flag.
    ASSERT_EQ(record.size(), 1u);
    EXPECT_EQ(record[0].kind, InteractionKind::Help);
    EXPECT_EQ(record[0].helpCommand, HelpCommand::Quit);
    EXPECT_EQ(record[0].helpFile, "stochord.hlp");
    EXPECT_FALSE(window().IsOpen());
    EXPECT_TRUE(song().tracks.empty());
    EXPECT_EQ(song().fileName, "");
}

TEST_F(QuerySaveTest, Exit_YesOnAnUntitledSong_ThenCancelInSaveAs_KeepsTheProgramRunning)
{
    // given
    window().Create();
    givenSong(SongMode::ModeRandom, {"Unsaved"}, /*modified=*/true);
    driver.ExpectMessageBox(kQuestion, MbResult::Yes);
    // The song has no name, so Yes leads to Save As; no file name stands for Cancel there.
    driver.ExpectFileDialog(FileDialogKind::SaveAs, std::nullopt);

    // when
    window().CmExit();

    // then: nothing was saved, so nothing is dropped
    EXPECT_TRUE(window().IsOpen());
    // A completed exit sends a help quit, so its absence shows that the exit stopped before that
    // step.
    EXPECT_TRUE(driver.Recorded(InteractionKind::Help).empty());
    EXPECT_EQ(descriptionsInSong(), (std::vector<std::string>{"Unsaved"}));
    // The flag stays set, so leaving again would ask again.
    EXPECT_TRUE(song().modified);
    EXPECT_EQ(window().GetCaption(), "Stochord");
}

TEST_F(QuerySaveTest, Exit_YesOnAnUntitledSong_SavesAsAndEnds)
{
    window().Create();
    givenSong(SongMode::ModeConditional, {"Unsaved"}, /*modified=*/true);
    driver.ExpectMessageBox(kQuestion, MbResult::Yes);
    // The extension is swapped for the song file's own: chosen.TXT is written as chosen.skd.
    driver.ExpectFileDialog(FileDialogKind::SaveAs, pathOf("chosen.TXT"));

    window().CmExit();

    EXPECT_FALSE(window().IsOpen());
    EXPECT_EQ(descriptionsInFile(pathOf("chosen.skd")), (std::vector<std::string>{"Unsaved"}));
}

TEST_F(QuerySaveTest, ClosingTheWindow_AsksTheQuestion_AndCancelKeepsItOpen)
{
    // given: a changed song in a shown window
    window().Create();
    givenSong(SongMode::ModeRandom, {"Bass"}, /*modified=*/true);
    driver.ExpectMessageBox(kQuestion, MbResult::Cancel);

    // when: the window manager's close
    const bool closed = window().Widget()->close();

    // then
    EXPECT_FALSE(closed);
    // QWidget::close returns false when the close event is refused, and the window then stays as
    // it was.
    EXPECT_TRUE(window().IsOpen());
    EXPECT_TRUE(song().modified);

    // and when: asked again, No lets it close
    driver.ExpectMessageBox(kQuestion, MbResult::No);
    // Cancel left the song modified, so the second close meets the same question, and No then lets
    // close return true.
    EXPECT_TRUE(window().Widget()->close());
    EXPECT_FALSE(window().IsOpen());
}

TEST_F(QuerySaveTest, ClosingTheWindow_AsksNothing_WhenTheSongIsUnchanged)
{
    window().Create();
    givenSong(SongMode::ModeRandom, {"Bass"}, /*modified=*/false);

    EXPECT_TRUE(window().Widget()->close());

    // Looks at message boxes only, so other interactions recorded while closing do not count.
    EXPECT_TRUE(driver.Recorded(InteractionKind::MessageBox).empty());
    EXPECT_FALSE(window().IsOpen());
}

TEST_F(QuerySaveTest, Exit_NoOnAChangedSong_AsksOnceAndEnds)
{
    window().Create();
    givenSong(SongMode::ModeRandom, {"Dropped"}, /*modified=*/true);
    driver.ExpectMessageBox(kQuestion, MbResult::No);

    window().CmExit();

    // Both the Exit command and the window's close can ask, as the tests above show, so a count of
    // one proves that No settles the question for both.
    EXPECT_EQ(driver.Recorded(InteractionKind::MessageBox).size(), 1u);
    EXPECT_FALSE(window().IsOpen());
    EXPECT_TRUE(song().tracks.empty());
}
