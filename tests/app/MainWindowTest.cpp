/*
 * Runs the main window as the program starts it and checks its menu, keys, help, icon and closing.
 * Messages and dialogs that a test provokes are scripted with the driver beforehand, and its
 * record tells afterwards what was shown, in order. Where only the way to a command matters, the
 * test binds its own handler or replaces the service that opens the track view, so no dialog runs.
 * The song state is shared with the window, and the tests read the mode from it.
 */
#include "tests/app/MainWindowFixture.h"

#include "resources/CommandIds.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace stochord;
using stochord::test::DialogProbe;
using stochord::test::InteractionKind;
using stochord::test::MainWindowTest;

namespace {

// A main window whose icon resource is missing.
class WindowWithoutIcon : public TStochordWindow {
public:
    using TStochordWindow::TStochordWindow;

protected:
    // An empty icon stands for a failed load. The rest of the window is the real one, so its own
    // error path runs.
    QIcon LoadIcon(int) const override { return {}; }
};

} // namespace

TEST_F(MainWindowTest, Start_ShowsTitleMenuStatesAndTheWindowClass)
{
    // when
    TStochordWindow& window = start(true);

    // then
    EXPECT_EQ(application.Name(), "Stochord");
    EXPECT_EQ(window.GetCaption(), "Stochord");
    EXPECT_TRUE(window.IsOpen());
    // Save and Save As start grayed because there is no song to save yet; the commands below are
    // open from the start.
    EXPECT_FALSE(window.IsMenuItemEnabled(CM_SAVE));
    EXPECT_FALSE(window.IsMenuItemEnabled(CM_SAVEAS));
    for (int command : {CM_NEW, CM_OPEN, CM_EXIT, CM_RANDOM, CM_CONDITIONAL, CM_HELPINDEX, CM_ABOUT}) {
        EXPECT_TRUE(window.IsMenuItemEnabled(command)) << command;
        EXPECT_TRUE(window.HasHandler(command)) << command;
    }
    EXPECT_EQ(window.GetClassName(), "TStochordWindow");
    EXPECT_EQ(window.Widget()->objectName(), "TStochordWindow");
    EXPECT_EQ(window.Widget()->pos(), QPoint(20, 20));
    EXPECT_EQ(window.Widget()->size(), QSize(500, 300));
    // The icon comes once the window is on the screen.
    EXPECT_TRUE(QTest::qWaitFor([&window] { return !window.Widget()->windowIcon().isNull(); }, 10000));
    EXPECT_EQ(window.Widget()->cursor().shape(), Qt::ArrowCursor); // the busy cursor is not the class cursor
    EXPECT_TRUE(application.HasAccelerators());
    EXPECT_TRUE(driver.Recorded(InteractionKind::MessageBox).empty());
}

TEST_F(MainWindowTest, Start_SetsTheHelpIndexTopic)
{
    start(true);

    const auto help = driver.Recorded(InteractionKind::Help);
    // Starting asks for help exactly once, to set the index topic, and shows no help window by it.
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(help[0].helpCommand, HelpCommand::SetIndex);
    EXPECT_EQ(help[0].helpFile, "stochord.hlp");
    EXPECT_EQ(help[0].helpNumber, 868);
}

TEST_F(MainWindowTest, MissingHelpFile_IsReportedAtStartAndOnF1_AndTheProgramGoesOn)
{
    // given: no help file; the start-up message is scripted by start()
    TStochordWindow& window = start(false);
    // start(false) has scripted the start-up message; this second one answers F1.
    driver.ExpectMessageBox("Help File Not Found");

    // when
    press(Qt::Key_F1);

    // then
    const auto boxes = driver.Recorded(InteractionKind::MessageBox);
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes) {
        EXPECT_EQ(box.caption, "Error!");
        EXPECT_EQ(box.icon, MbIcon::Exclamation);
        EXPECT_EQ(box.buttons, MbButtons::Ok);
        EXPECT_EQ(box.owner, &window);
    }
    const auto help = driver.Recorded(InteractionKind::Help);
    // Entry 0 is the index set at start and entry 1 comes from F1. The request is made again
    // although the first one failed.
    ASSERT_EQ(help.size(), 2u);
    EXPECT_EQ(help[1].helpCommand, HelpCommand::ShowIndex);
    EXPECT_TRUE(window.IsOpen());
    EXPECT_EQ(window.GetCaption(), "Stochord");
}

TEST_F(MainWindowTest, HelpIndex_WithTheHelpFile_ShowsTheIndexAndNoMessage)
{
    TStochordWindow& window = start(true);

    window.ChooseMenuItem(CM_HELPINDEX);
    press(Qt::Key_F1);

    const auto help = driver.Recorded(InteractionKind::Help);
    // One request from the start, one from the menu item and one from F1.
    ASSERT_EQ(help.size(), 3u);
    EXPECT_EQ(help[1].helpCommand, HelpCommand::ShowIndex);
    EXPECT_EQ(help[2].helpCommand, HelpCommand::ShowIndex);
    EXPECT_TRUE(driver.Recorded(InteractionKind::MessageBox).empty());
}

TEST_F(MainWindowTest, BadIcon_IsReported_AndTheStandardIconIsUsed)
{
    // The window is created here without start(), so both messages are scripted by hand, in the
    // order they come: help first, icon second.
    driver.ExpectMessageBox("Help File Not Found");
    driver.ExpectMessageBox("Bad Icon Load");
    WindowWithoutIcon window(nullptr, "Stochord");

    window.Create();

    // The icon is loaded, and its failure told, once the window is on the screen.
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return driver.Recorded(InteractionKind::MessageBox).size() == 2; }, 10000));
    const auto boxes = driver.Recorded(InteractionKind::MessageBox);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].caption, "Error!");
    EXPECT_EQ(boxes[1].icon, MbIcon::Stop);
    EXPECT_TRUE(window.IsOpen());
    EXPECT_TRUE(window.Widget()->windowIcon().isNull()); // the standard application icon
}

TEST_F(MainWindowTest, Accelerator_OfAGrayedItemDoesNothing_AndWorksOnceTheItemIsEnabled)
{
    // given: Save is grayed at start; count what reaches its command
    TStochordWindow& window = start(true);
    int saves = 0;
    // Replaces what the command does but not whether its item is enabled, so Save stays grayed and
    // the first Ctrl+S must not be counted.
    window.BindCommand(CM_SAVE, [&] { ++saves; });

    // when / then
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves, 0);

    window.EnableMenuItem(CM_SAVE, true);
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves, 1);
}

TEST_F(MainWindowTest, Accelerators_ReachTheirCommands)
{
    // given: every command of the table counted instead of run
    TStochordWindow& window = start(true);
    std::vector<int> seen;
    for (int command :
         {CM_NEW, CM_OPEN, CM_SAVE, CM_SAVEAS, CM_EXIT, CM_HELPINDEX, CM_RANDOM, CM_CONDITIONAL}) {
        // The command is captured by value because the loop variable changes with each round.
        window.BindCommand(command, [&seen, command] { seen.push_back(command); });
        // Save and Save As are grayed at start, and a grayed item would swallow its key.
        window.EnableMenuItem(command, true);
    }
    // Nine keys for eight commands: New answers to Ctrl+N with and without Shift.
    const std::vector<std::pair<std::pair<Qt::Key, Qt::KeyboardModifiers>, int>> keys = {
        {{Qt::Key_O, Qt::ControlModifier}, CM_OPEN},
        {{Qt::Key_N, Qt::ControlModifier}, CM_NEW},
        {{Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier}, CM_NEW},
        {{Qt::Key_F4, Qt::AltModifier}, CM_EXIT},
        {{Qt::Key_A, Qt::ControlModifier}, CM_SAVEAS},
        {{Qt::Key_S, Qt::ControlModifier}, CM_SAVE},
        {{Qt::Key_F1, Qt::NoModifier}, CM_HELPINDEX},
        {{Qt::Key_P, Qt::ControlModifier}, CM_CONDITIONAL},
        {{Qt::Key_R, Qt::ControlModifier}, CM_RANDOM},
    };

    // when
    std::vector<int> expected;
    for (const auto& [key, command] : keys) {
        press(key.first, key.second);
        // Collected in the order of the presses, so the comparison below finds a missing command,
        // a doubled one and a wrong one alike.
        expected.push_back(command);
    }

    // then
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(window.IsOpen()); // Alt+F4 ran the command, it did not close the window
}

TEST_F(MainWindowTest, EditCommands_SetTheModeBeforeTheTrackViewOpens)
{
    // given
    TStochordWindow& window = start(true);
    std::vector<std::pair<SongMode, TWindow*>> opened;
    // Stands in for the track view and notes the mode at the moment of the call. A mode set only
    // afterwards would show up here as the old one.
    application.Services().openTrackView = [&](TWindow& parent) {
        opened.emplace_back(songState().mode, &parent);
    };

    // when: the menu, then the keys
    window.ChooseMenuItem(CM_RANDOM);
    window.ChooseMenuItem(CM_CONDITIONAL);
    press(Qt::Key_R, Qt::ControlModifier);
    // Conditional Probabilities also answers to its key with Shift held.
    press(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);

    // then
    const std::vector<std::pair<SongMode, TWindow*>> expected = {
        {SongMode::ModeRandom, &window},
        {SongMode::ModeConditional, &window},
        {SongMode::ModeRandom, &window},
        {SongMode::ModeConditional, &window},
    };
    EXPECT_EQ(opened, expected);
}

TEST_F(MainWindowTest, EditCommand_GrayedMode_CannotBeChosenByMenuOrKey)
{
    TStochordWindow& window = start(true);
    int opened = 0;
    application.Services().openTrackView = [&](TWindow&) { ++opened; };
    // The mode is set to the other one, so a Random command that slipped through would show as a
    // changed mode as well as a count.
    songState().mode = SongMode::ModeConditional;
    window.EnableMenuItem(CM_RANDOM, false);

    EXPECT_FALSE(window.ChooseMenuItem(CM_RANDOM));
    press(Qt::Key_R, Qt::ControlModifier);

    EXPECT_EQ(opened, 0);
    EXPECT_EQ(songState().mode, SongMode::ModeConditional);
}

TEST_F(MainWindowTest, EditCommands_OpenTheTrackViewInTheirModeOverTheMainWindow)
{
    TStochordWindow& window = start(true);
    const std::vector<std::tuple<int, SongMode, std::string>> cases = {
        {CM_RANDOM, SongMode::ModeRandom, "Track View for Random Probabilities"},
        {CM_CONDITIONAL, SongMode::ModeConditional, "Track View for Conditional Probabilities"},
    };
    for (const auto& [command, mode, caption] : cases) {
        // given
        driver.ForgetRecord();
        SongMode modeInDialog = SongMode::ModeNone;
        driver.ExpectDialog(DLG_TRACK_VIEW, [&](DialogProbe& probe) {
            // Read while the track view is open, which is when the mode has to be right.
            modeInDialog = songState().mode;
            probe.PressKey(Qt::Key_Escape);
        });

        // when
        window.ChooseMenuItem(command);

        // then
        EXPECT_EQ(modeInDialog, mode) << caption;
        const auto dialogs = driver.Recorded(InteractionKind::Dialog);
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0].caption, caption);
        EXPECT_EQ(dialogs[0].owner, &window);
    }
}

TEST_F(MainWindowTest, CloseByTheWindowManager_EndsTheProgramWhenNothingNeedsSaving)
{
    TStochordWindow& window = start(true);

    // Goes through the widget's close event and not through the Exit command. The song is
    // untouched since the start, so no question is scripted.
    window.Widget()->close();

    EXPECT_FALSE(window.IsOpen());
}
