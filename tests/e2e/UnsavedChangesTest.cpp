// A changed song is never dropped without the question, whichever command
// or key would drop it; and a question the person answers with Yes only lets
// the song go once it is on disk.
#include "tests/e2e/SessionFixture.h"

#include "app/FileCommandMessages.h"
#include "resources/CommandIds.h"
#include "songfile/SongFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace stochord::test {
namespace {

using namespace ids;

const std::string kQuestion{kQuerySaveText};

class UnsavedChangesTest : public SessionTest {
protected:
    // Adds a track of measures 1..2 playing C in quarters.
    void addTrack(DialogProbe& trackView)
    {
        open(trackView, kAdd, DLG_RANDOM_TRACK, [this](DialogProbe& settings) {
            settings.Type(kStart, "1");
            settings.Type(kEnd, "2");
            settings.Type(key(0), "10");
            open(settings, kRhythm, DLG_RHYTHM, [](DialogProbe& rhythm) {
                rhythm.DragThumb(rhythmBar(2), 10);
                rhythm.Click(kOk);
            });
            settings.Click(kOk);
        });
    }

    // The modified-song questions asked so far.
    std::vector<Interaction> questions() const
    {
        std::vector<Interaction> asked;
        for (const Interaction& box : driver.Recorded(InteractionKind::MessageBox)) {
            if (box.text == kQuestion) {
                asked.push_back(box);
            }
        }
        return asked;
    }
};

TEST_F(UnsavedChangesTest, UntitledChangedSong_SurvivesNewCancelAndExitWithSaveAsCancelled_CloseAsksToo)
{
    // given: an untitled song with one new track
    TStochordWindow& mainWindow = start();
    inTrackView(Qt::Key_R, [this](DialogProbe& trackView) {
        addTrack(trackView);
        trackView.Click(kOk);
    });
    ASSERT_TRUE(song().modified);
    const TrackTable tracks = song().tracks;
    const SongMenu changedMenu{false, true, true, false};
    ASSERT_EQ(menu(), changedMenu);

    // when: New, Cancel
    driver.ExpectMessageBox(kQuestion, MbResult::Cancel);
    press(Qt::Key_N);

    // then: song, caption and menu stay
    EXPECT_TRUE(song().tracks == tracks);
    EXPECT_TRUE(song().modified);
    EXPECT_EQ(song().mode, SongMode::ModeRandom);
    EXPECT_EQ(mainWindow.GetCaption(), "Stochord");
    EXPECT_EQ(menu(), changedMenu);

    // when: Alt+F4, Yes, and the person cancels the Save As dialog
    driver.ExpectMessageBox(kQuestion, MbResult::Yes);
    driver.ExpectFileDialog(FileDialogKind::SaveAs, std::nullopt);
    press(Qt::Key_F4, Qt::AltModifier);

    // then: nothing was saved, so the program keeps running with the song
    EXPECT_TRUE(mainWindow.IsOpen());
    EXPECT_TRUE(song().tracks == tracks);
    EXPECT_TRUE(song().modified);
    EXPECT_TRUE(std::filesystem::is_empty(songPath("")));

    // when: the window's Close, first cancelled, then answered No
    driver.ExpectMessageBox(kQuestion, MbResult::Cancel);
    closeWindow();
    EXPECT_TRUE(mainWindow.IsOpen());
    driver.ExpectMessageBox(kQuestion, MbResult::No);
    closeWindow();

    // then
    EXPECT_FALSE(mainWindow.IsOpen());
    const auto asked = questions();
    ASSERT_EQ(asked.size(), 4u);
    for (const Interaction& box : asked) {
        EXPECT_EQ(box.caption, "File Save");
        EXPECT_EQ(box.icon, MbIcon::Question);
        EXPECT_EQ(box.buttons, MbButtons::YesNoCancel);
        EXPECT_EQ(box.owner, &mainWindow);
    }
}

TEST_F(UnsavedChangesTest, NamedSongEditedInTheTrackView_ExitYes_SavesUnderItsNameAndEnds)
{
    // given: a song saved as "named.skd", then its track edited to end at measure 8
    TStochordWindow& mainWindow = start();
    inTrackView(Qt::Key_R, [this](DialogProbe& trackView) {
        addTrack(trackView);
        trackView.Click(kOk);
    });
    driver.ExpectFileDialog(FileDialogKind::SaveAs, songPath("named.skd").string());
    press(Qt::Key_A);
    ASSERT_FALSE(song().modified);

    inTrackView(Qt::Key_R, [this](DialogProbe& trackView) {
        driver.ExpectDialog(DLG_RANDOM_TRACK, [](DialogProbe& settings) {
            EXPECT_EQ(settings.Text(kEnd), "002");
            settings.Type(kEnd, "8");
            settings.Click(kOk);
        });
        trackView.DoubleClick(kTrackList, 0);
        trackView.Click(kOk);
    });
    ASSERT_TRUE(song().modified);
    EXPECT_EQ(menu(), (SongMenu{true, true, true, false})) << "a named song keeps Save";

    // when: Exit from the keyboard, Yes
    driver.ExpectMessageBox(kQuestion, MbResult::Yes);
    press(Qt::Key_F4, Qt::AltModifier);

    // then: saved without a dialog, and the program has ended
    EXPECT_FALSE(mainWindow.IsOpen());
    EXPECT_EQ(driver.Recorded(InteractionKind::FileDialog).size(), 1u) << "only the first Save As";
    SongState onDisk;
    ASSERT_EQ(readSongFile(songPath("named.skd"), onDisk), SongReadResult::Ok);
    ASSERT_EQ(onDisk.tracks.count(), 1u);
    EXPECT_EQ(onDisk.tracks.at(0).endMeasure, 8);
}

} // namespace
} // namespace stochord::test
