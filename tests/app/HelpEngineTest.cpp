/*
 * Exercises the help engine with the shipped help file: which requests succeed, which topic the
 * window then shows, and when the window closes. Requests are built by one helper and handed to
 * the engine, whose window and browser are then inspected. The engine asks the fixture for the
 * file's path through a callback, so a test can make the file vanish or appear between requests.
 * The order of requests matters where the index topic or the owners of earlier requests decide the
 * outcome.
 */
#include "app/StochordHelpEngine.h"

#include "platform/TDialog.h"
#include "resources/CommandIds.h"
#include "tests/support/GuiTest.h"

#include <QApplication>
#include <QTest>
#include <QTextBrowser>

#include <fstream>

using namespace stochord;
using stochord::test::DialogProbe;
namespace fs = std::filesystem;

namespace {

// Builds a request for the file name the engine answers to. A number of 0 stands for the commands
// that need no topic, and the owner tells the engine who is asking, which matters for Quit.
HelpRequest request(HelpCommand command, int number = 0, const TWindow* owner = nullptr)
{
    HelpRequest r;
    // The request holds a pointer to a non-const window, while callers may pass a const one.
    r.owner = const_cast<TWindow*>(owner);
    r.file = "stochord.hlp";
    r.command = command;
    r.number = number;
    return r;
}

const fs::path shippedFile = fs::path(STOCHORD_SOURCE_DIR) / "app" / "help" / "stochord.hlp";

class HelpEngineTest : public test::GuiTest {
protected:
    // The path is read at each call and not copied into the engine, so changing helpPath in a test
    // takes effect at the next lookup.
    StochordHelpEngine engine{[this]() -> std::optional<fs::path> {
        if (!helpPath) {
            return std::nullopt;
        }
        return *helpPath;
    }};
    std::optional<fs::path> helpPath = shippedFile;
};

// Sees whether a window is blocked by a modal one.
class BlockWatch : public QObject {
public:
    // Only takes note of the two events. Returning false lets them go on to the watched window, so
    // Qt's own handling stays as it is.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::WindowBlocked) {
            blocked = true;
        } else if (event->type() == QEvent::WindowUnblocked) {
            blocked = false;
        }
        return false;
    }
    bool blocked = false;
};

} // namespace

TEST_F(HelpEngineTest, ShowTopic_ShowsEachTopicTheProgramAsksFor)
{
    ASSERT_TRUE(engine.Handle(request(HelpCommand::SetIndex, 868)));

    for (int topic : {850, 851, 854, 855, 866, 867, 868, 870, 876}) {
        ASSERT_TRUE(engine.Handle(request(HelpCommand::ShowTopic, topic))) << topic;

        EXPECT_TRUE(engine.Window().IsVisible());
        EXPECT_EQ(engine.Window().CurrentTopic(), topic);
        const QString text = engine.Window().Browser()->toPlainText();
        // More than 200 characters of plain text means that the topic's body was really shown and
        // not just its title.
        EXPECT_GT(text.size(), 200) << topic;
        EXPECT_TRUE(engine.Window().Browser()->windowTitle().startsWith("Stochord Help - ")) << topic;
    }
}

TEST_F(HelpEngineTest, ShowIndex_ShowsTheTopicSetAsIndex)
{
    engine.Handle(request(HelpCommand::SetIndex, 866));

    ASSERT_TRUE(engine.Handle(request(HelpCommand::ShowIndex)));

    EXPECT_EQ(engine.Window().CurrentTopic(), 866);
}

TEST_F(HelpEngineTest, MissingFile_FailsEveryRequestButQuit)
{
    helpPath = std::nullopt;

    EXPECT_FALSE(engine.Handle(request(HelpCommand::SetIndex, 868)));
    EXPECT_FALSE(engine.Handle(request(HelpCommand::ShowIndex)));
    EXPECT_FALSE(engine.Handle(request(HelpCommand::ShowTopic, 850)));
    // Quit has no need of the file, so it succeeds even when nothing could be opened.
    EXPECT_TRUE(engine.Handle(request(HelpCommand::Quit)));
    EXPECT_FALSE(engine.Window().IsVisible());
}

TEST_F(HelpEngineTest, UnknownTopicOrOtherFile_Fails)
{
    EXPECT_FALSE(engine.Handle(request(HelpCommand::ShowTopic, 999)));
    EXPECT_FALSE(engine.Handle(request(HelpCommand::SetIndex, 999)));
    HelpRequest other = request(HelpCommand::ShowTopic, 850);
    other.file = "other.hlp";
    EXPECT_FALSE(engine.Handle(other));
    // A refused request must not bring up an empty window.
    EXPECT_FALSE(engine.Window().IsVisible());
}

TEST_F(HelpEngineTest, FileThatAppearsLater_IsFoundByTheNextRequest)
{
    helpPath = std::nullopt;
    // This failure must not be remembered: the engine has to ask for the path again at the next
    // request.
    ASSERT_FALSE(engine.Handle(request(HelpCommand::ShowIndex)));

    helpPath = shippedFile;

    EXPECT_TRUE(engine.Handle(request(HelpCommand::ShowIndex)));
}

TEST_F(HelpEngineTest, Quit_ClosesTheWindowOnlyWhenTheLastUserQuits)
{
    // given: the main window set the index, a dialog showed its topic
    TWindow main(nullptr, "main");
    TWindow dialog(nullptr, "dialog");
    // Setting the index already makes the main window a user of the help. With the dialog there
    // are two, so the first Quit leaves one and the second leaves none.
    engine.Handle(request(HelpCommand::SetIndex, 868, &main));
    engine.Handle(request(HelpCommand::ShowTopic, 866, &dialog));

    // when the dialog goes, its help stays for the reader
    EXPECT_TRUE(engine.Handle(request(HelpCommand::Quit, 0, &dialog)));
    EXPECT_TRUE(engine.Window().IsVisible());

    // when the main window quits (File, Exit) the help window closes
    EXPECT_TRUE(engine.Handle(request(HelpCommand::Quit, 0, &main)));
    EXPECT_FALSE(engine.Window().IsVisible());
}

TEST_F(HelpEngineTest, TopicLinks_LeadToOtherTopics_OtherLinksDoNothing)
{
    engine.Handle(request(HelpCommand::SetIndex, 868));
    engine.Handle(request(HelpCommand::ShowTopic, 850));
    QTextBrowser* browser = engine.Window().Browser();

    // The signal is raised directly, as a click on a link would do. A web address and an unknown
    // topic number both leave topic 850 in place; only a topic the file holds changes it.
    emit browser->anchorClicked(QUrl("https://example.org/"));
    EXPECT_EQ(engine.Window().CurrentTopic(), 850);
    emit browser->anchorClicked(QUrl("topic:4711"));
    EXPECT_EQ(engine.Window().CurrentTopic(), 850);
    emit browser->anchorClicked(QUrl("topic:868")); // the Contents link under every topic
    EXPECT_EQ(engine.Window().CurrentTopic(), 868);
    EXPECT_TRUE(browser->toPlainText().contains("Track View"));
}

TEST_F(HelpEngineTest, HelpShownFromAModalDialog_IsNotBlockedByIt)
{
    // given: help is open, then a dialog runs modally and blocks it
    ASSERT_TRUE(engine.Handle(request(HelpCommand::ShowIndex)));
    // Installed before the dialog runs, because Qt sends the blocking event when the modal dialog
    // opens and the watch must not miss it.
    BlockWatch watch;
    engine.Window().Browser()->installEventFilter(&watch);
    TDialog dialog(nullptr, DLG_ABOUT);
    // Both flags start with the value that fails, so a step that did not run cannot pass for
    // success.
    bool blockedByTheDialog = false;
    bool blockedAfterHelp = true;
    driver.ExpectDialog(DLG_ABOUT, [&](DialogProbe& probe) {
        // Lets pending events arrive before the flag is read.
        probe.ProcessEvents();
        blockedByTheDialog = watch.blocked;

        // when: the dialog asks for its topic
        EXPECT_TRUE(engine.Handle(request(HelpCommand::ShowTopic, 866, &dialog)));
        probe.ProcessEvents();
        blockedAfterHelp = watch.blocked;
        probe.PressKey(Qt::Key_Escape);
    });

    // Returns once the step above has pressed Escape, so the flags are final when they are
    // checked.
    dialog.Execute();

    // then
    EXPECT_TRUE(blockedByTheDialog);
    EXPECT_FALSE(blockedAfterHelp);
    EXPECT_TRUE(engine.Window().IsVisible());
}

TEST_F(HelpEngineTest, Escape_PutsTheHelpWindowAway_AndHelpBringsItBack)
{
    ASSERT_TRUE(engine.Handle(request(HelpCommand::ShowTopic, 854)));
    ASSERT_TRUE(engine.Window().IsVisible());
    QTest::keyClick(engine.Window().Browser(), Qt::Key_Down); // other keys still scroll and select
    EXPECT_TRUE(engine.Window().IsVisible());

    QTest::keyClick(engine.Window().Browser(), Qt::Key_Escape);
    EXPECT_FALSE(engine.Window().IsVisible());

    // Escape hides the window without ending the engine's use: the next request shows it again, on
    // the new topic.
    ASSERT_TRUE(engine.Handle(request(HelpCommand::ShowTopic, 855)));
    EXPECT_TRUE(engine.Window().IsVisible());
    EXPECT_EQ(engine.Window().CurrentTopic(), 855);
}
