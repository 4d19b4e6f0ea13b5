/*
 * Drives the Track View through scripted clicks and checks its effects outside its own list: the
 * main window's menu items, help requests, the Generate handler and the settings dialogs.
 * Expectations are queued on the driver before the dialog executes, and each callback runs while
 * its dialog is open. Checks inside a callback therefore see the state before closing, and checks
 * after it see what closing left behind. The first four tests go through the fixture's run(),
 * where a function replaces the settings dialog; the last two build a plain TTrackViewDialog so
 * that the real settings dialogs open.
 */
#include "tests/dialogs/trackview/TrackViewFixture.h"

#include <gtest/gtest.h>

namespace stochord::test {
namespace {

// Groups the four flags so that one EXPECT_EQ compares them together, and the stream operator
// makes a failure print each flag by name.
struct MenuState {
    bool save;
    bool saveAs;
    bool random;
    bool conditional;
    friend bool operator==(const MenuState&, const MenuState&) = default;
    friend std::ostream& operator<<(std::ostream& out, const MenuState& m)
    {
        return out << "Save " << m.save << ", Save As " << m.saveAs << ", Random " << m.random
                   << ", Conditional " << m.conditional;
    }
};

class TrackViewMenuTest : public TrackViewTest {
protected:
    MenuState menu() const
    {
        return {menuEnabled(CM_SAVE), menuEnabled(CM_SAVEAS), menuEnabled(CM_RANDOM),
                menuEnabled(CM_CONDITIONAL)};
    }

    std::vector<Interaction> helpRequests() const { return driver.Recorded(InteractionKind::Help); }
};

TEST_F(TrackViewMenuTest, DeletingTheOnlyTrackLeavesNoSelectionAndClosingReleasesTheMode)
{
    const struct {
        const char* how;
        ScriptedDriver::DialogAction close;
    } closings[] = {
        {"OK", [](DialogProbe& probe) { probe.Click(kOk); }},
        {"Escape", [](DialogProbe& probe) { probe.PressKey(Qt::Key_Escape); }},
        {"Close", [](DialogProbe& probe) { probe.Close(); }},
    };
    for (const auto& closing : closings) {
        SCOPED_TRACE(closing.how);
        // The rounds share one fixture, and closing on an empty table leaves the mode at ModeNone,
        // so tracks and mode are set up again for each way of closing.
        songState().tracks.clear();
        songState().mode = SongMode::ModeRandom;
        givenSong({keyedTrack(1, 4)});
        // Save As starts disabled, so finding it enabled after the delete shows that the dialog
        // switched it on.
        mainWindow.EnableMenuItem(CM_SAVEAS, false);

        run(
            [this, close = closing.close](DialogProbe& probe) {
                probe.Select(kList, 0);
                probe.Click(kDelete);
                EXPECT_TRUE(lines(probe).empty());
                EXPECT_EQ(probe.Selected(kList), -1);
                EXPECT_EQ(menu(), (MenuState{false, true, true, false}))
                    << "only the song's mode stays enabled";
                close(probe);
            },
            {{"Are you sure?", MbResult::Yes}});

        // Compared with the check inside the dialog, only Conditional has changed: with no tracks
        // left, closing frees the song from its mode and both modes can be chosen again.
        EXPECT_EQ(menu(), (MenuState{false, true, true, true}));
        EXPECT_EQ(songState().mode, SongMode::ModeNone);
        EXPECT_TRUE(songState().modified);
    }
}

TEST_F(TrackViewMenuTest, FirstStoredTrackOfEachOpeningUpdatesTheMenu)
{
    songState().mode = SongMode::ModeConditional;
    // With a file name set, Save is expected to be enabled; the deletion test sets none and
    // expects it disabled.
    songState().fileName = "/songs/tune.skd";
    settings = [](Track& scratch) {
        scratch.startMeasure = 1;
        scratch.endMeasure = 2;
        return 1;
    };
    const MenuState conditionalSong{true, true, false, true};

    run([this, conditionalSong](DialogProbe& probe) {
        probe.Click(kAdd);
        EXPECT_EQ(menu(), conditionalSong);
        // A later store leaves the menu alone.
        mainWindow.EnableMenuItem(CM_RANDOM, true);
        probe.Select(kList, 0);
        probe.Click(kEdit);
        // Random was enabled by hand after the first store, so a menu update on this edit would
        // have disabled it again.
        EXPECT_TRUE(menuEnabled(CM_RANDOM));
        probe.Click(kOk);
    });
    EXPECT_EQ(songState().mode, SongMode::ModeConditional) << "a song with tracks keeps its mode";

    run([this, conditionalSong](DialogProbe& probe) {
        // A fresh opening has no row selected, so Add asks no question about a base track and no
        // message box is queued.
        probe.Click(kAdd);
        EXPECT_EQ(menu(), conditionalSong) << "a new opening updates the menu again";
        probe.PressKey(Qt::Key_Escape);
    });
    EXPECT_EQ(menu(), conditionalSong);
    // Each opening added one track and the edit replaced its own. Both tracks span measures 1 to
    // 2, yet the second is kept as a separate entry.
    EXPECT_EQ(songState().tracks.count(), 2u);
}

TEST_F(TrackViewMenuTest, HelpShowsTheTopicOfTheModeAndSaysWhenThereIsNoHelpFile)
{
    const struct {
        SongMode mode;
        // ModeNone shares topic 851 with the conditional mode, although the dialog's caption
        // treats it as random.
        int topic;
    } cases[] = {{SongMode::ModeRandom, 850}, {SongMode::ModeConditional, 851}, {SongMode::ModeNone, 851}};
    for (const bool available : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << " help " << available);
            songState().mode = c.mode;
            driver.SetHelpAvailable(available);
            // Clears the previous round's records, so the counts below cover a single opening.
            driver.ForgetRecord();
            std::vector<Box> expected;
            if (!available) {
                expected.push_back({"Help File Not Found"});
            }

            run(
                [](DialogProbe& probe) {
                    probe.Click(kHelp);
                    probe.Click(kOk);
                },
                expected);

            const auto requests = helpRequests();
            // One request comes from the Help button and one from closing the dialog, whether or
            // not help is available.
            ASSERT_EQ(requests.size(), 2u);
            EXPECT_EQ(requests[0].helpCommand, HelpCommand::ShowTopic);
            EXPECT_EQ(requests[0].helpFile, "stochord.hlp");
            EXPECT_EQ(requests[0].helpNumber, c.topic);
            EXPECT_EQ(requests[1].helpCommand, HelpCommand::Quit) << "the closed dialog lets go of the file";
            ASSERT_EQ(boxes().size(), available ? 0u : 1u);
            if (!available) {
                EXPECT_EQ(boxes()[0].caption, "Error!");
                EXPECT_EQ(boxes()[0].icon, MbIcon::Exclamation);
                EXPECT_TRUE(boxes()[0].hasOwner);
            }
        }
    }
}

TEST_F(TrackViewMenuTest, GenerateHandsTheTrackViewToTheGivenHandler)
{
    givenSong({keyedTrack(1, 4)});
    const TrackTable before = songState().tracks;
    std::vector<std::string> owners;
    generate = [&owners](TWindow& trackView) { owners.push_back(trackView.GetCaption()); };

    run([](DialogProbe& probe) {
        probe.Click(kGenerate);
        probe.Click(kOk);
    });
    // run() hands this member to the dialog when constructing it, so it must be emptied before the
    // second opening.
    generate = {};
    run([](DialogProbe& probe) {
        probe.Click(kGenerate); // the default does nothing and shows nothing
        probe.Click(kOk);
    });

    // A single entry shows that the handler ran once, in the first opening only.
    EXPECT_EQ(owners, std::vector<std::string>{"Track View for Random Probabilities"});
    EXPECT_EQ(songState().tracks, before);
    EXPECT_FALSE(songState().modified);
}

TEST_F(TrackViewMenuTest, AddOpensTheSettingsDialogOfTheModeOverTheTrackView)
{
    const struct {
        SongMode mode;
        int dialog;
    } cases[] = {{SongMode::ModeRandom, DLG_RANDOM_TRACK},
                 {SongMode::ModeConditional, DLG_CONDITIONAL_TRACK}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        songState() = SongState{};
        songState().mode = c.mode;
        driver.ForgetRecord();
        driver.ExpectDialog(DLG_TRACK_VIEW, [](DialogProbe& probe) {
            probe.Click(kAdd);
            EXPECT_TRUE(lines(probe).empty());
            probe.Click(kOk);
        });
        // This must be queued before Execute, because the settings dialog opens inside the click
        // on Add, while the Track View is still running.
        driver.ExpectDialog(c.dialog, ScriptedDriver::pressCancel());

        TTrackViewDialog dialog(&mainWindow, DLG_TRACK_VIEW);
        dialog.Execute();

        const auto dialogs = driver.Recorded(InteractionKind::Dialog);
        ASSERT_EQ(dialogs.size(), 2u);
        EXPECT_EQ(dialogs[1].ownerCaption, dialogs[0].caption) << "the Track View owns the settings dialog";
        EXPECT_TRUE(songState().tracks.empty());
        EXPECT_FALSE(songState().modified);
    }
}

TEST_F(TrackViewMenuTest, OkInTheRealRandomSettingsDialogStoresTheTrack)
{
    // given: a finished track to base the new one on
    Track base = keyedTrack(2, 6, 1, 0, "Base");
    base.noteTable.add({WeightEntry::kFromNone, 5, 30});
    base.rhythmTable.add({WeightEntry::kFromNone, 2, 10});
    givenSong({base});
    driver.ExpectDialog(DLG_TRACK_VIEW, [](DialogProbe& probe) {
        probe.Select(kList, 0);
        probe.Click(kAdd);
        EXPECT_EQ(lines(probe).size(), 2u);
        // The new track spans 2 to 9 and sorts after the base's 2 to 6, so it is selected at row
        // 1.
        EXPECT_EQ(probe.Selected(kList), 1);
        probe.Click(kOk);
    });
    // Row 0 is selected when Add is clicked, which brings up this question; Yes fills the new
    // track from the selected one.
    driver.ExpectMessageBox("Use Selected Track as a\nBase For the New Track?", MbResult::Yes);
    driver.ExpectDialog(DLG_RANDOM_TRACK, [](DialogProbe& probe) {
        // Only the end is typed. The start of 2 and the note weights come from the base, giving
        // the pair {2, 9} and the equal note table checked below.
        probe.Type(301, "9"); // the end measure
        probe.Click(kOk);
    });

    TTrackViewDialog dialog(&mainWindow, DLG_TRACK_VIEW);
    dialog.Execute();

    EXPECT_EQ(measures(), (std::vector<std::pair<int, int>>{{2, 6}, {2, 9}}));
    EXPECT_EQ(songState().tracks.at(1).noteTable, base.noteTable);
    EXPECT_TRUE(songState().modified);
}

} // namespace
} // namespace stochord::test
