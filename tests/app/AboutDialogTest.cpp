/*
 * Plays the About box and the More About box it opens as a person would, by button and by key, and
 * checks that the main window is left as it was. The box steps are queued with the driver before
 * the menu command is chosen, because the boxes run and end inside that call. What happened is
 * then read back from the driver's record. The last test calls the dialog's notification handler
 * directly, without showing the box.
 */
#include "app/TAboutDialog.h"
#include "tests/app/MainWindowFixture.h"

#include "resources/CommandIds.h"

#include <QApplication>

using namespace stochord;
using stochord::test::DialogProbe;
using stochord::test::InteractionKind;
using stochord::test::MainWindowTest;

namespace {
// The control in the About box that opens More About.
constexpr int kMore = 261;
}

TEST_F(MainWindowTest, About_More_EscapeEscape_ReturnsToTheMainWindow)
{
    // given
    TStochordWindow& window = start(true);
    bool aboutOpenAfterMore = false;
    driver.ExpectDialog(DLG_ABOUT, [&](DialogProbe& about) {
        about.Click(kMore);
        // Read here because the Escape that follows ends the box; after the menu call it would be
        // too late to ask.
        aboutOpenAfterMore = about.IsOpen();
        about.PressKey(Qt::Key_Escape);
    });
    // Steps are queued in the order the boxes open. This one is used up while Click(kMore) above
    // is still running.
    driver.ExpectDialog(DLG_MORE_ABOUT, test::ScriptedDriver::pressEscape());

    // when
    window.ChooseMenuItem(CM_ABOUT);

    // then
    EXPECT_TRUE(aboutOpenAfterMore);
    // The record follows the order of opening, so About is entry 0 although More About ends first.
    const auto dialogs = driver.Recorded(InteractionKind::Dialog);
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0].dialogId, DLG_ABOUT);
    EXPECT_EQ(dialogs[0].caption, "About");
    EXPECT_EQ(dialogs[0].owner, &window);
    EXPECT_EQ(dialogs[1].dialogId, DLG_MORE_ABOUT);
    EXPECT_EQ(dialogs[1].caption, "More About");
    EXPECT_EQ(dialogs[1].ownerCaption, "About");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(window.IsOpen());
    EXPECT_EQ(songState().mode, SongMode::ModeNone); // the boxes change nothing
    EXPECT_FALSE(songState().modified);
}

TEST_F(MainWindowTest, About_MoreTwice_OpensAFreshMoreAboutEachTime)
{
    TStochordWindow& window = start(true);
    driver.ExpectDialog(DLG_ABOUT, [](DialogProbe& about) {
        about.Click(kMore);
        about.Click(kMore);
        about.Click(1);
    });
    driver.ExpectDialog(DLG_MORE_ABOUT, [](DialogProbe& more) {
        EXPECT_TRUE(more.IsOpen());
        more.Click(1);
    });
    driver.ExpectDialog(DLG_MORE_ABOUT, [](DialogProbe& more) {
        EXPECT_TRUE(more.IsOpen()); // not the one that ended with OK
        more.PressKey(Qt::Key_Escape);
    });

    window.ChooseMenuItem(CM_ABOUT);

    const auto dialogs = driver.Recorded(InteractionKind::Dialog);
    ASSERT_EQ(dialogs.size(), 3u);
    // A box ended by control 1 records 1, one ended by Escape records 2.
    EXPECT_EQ(dialogs[0].result, 1);
    EXPECT_EQ(dialogs[1].result, 1);
    EXPECT_EQ(dialogs[2].result, 2);
}

TEST_F(MainWindowTest, HandleMore_IgnoresNotificationsOtherThanClick)
{
    // No dialog step: a More About opened here would fail the test.
    TAboutDialog about(nullptr, DLG_ABOUT);

    about.HandleMore(kNotifySelChange);
    about.HandleMore(kNotifyDoubleClick);

    EXPECT_TRUE(driver.Recorded(InteractionKind::Dialog).empty());
}
