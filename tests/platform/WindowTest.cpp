/*
 * Checks a main window together with its application: menu states, accelerators, closing, posted
 * messages and the busy cursor. The fixture builds the application, gives it a MainWindow and the
 * accelerator table, and creates the window. MainWindow only writes down which commands ran and
 * how often closing was asked about, and the tests compare that after choosing items or sending
 * keys. Posting a message runs nothing by itself, so those tests turn the event loop or wait
 * inside a dialog.
 */
#include "platform/BusyCursor.h"
#include "platform/TApplication.h"
#include "platform/TBWindow.h"
#include "platform/TDialog.h"
#include "tests/platform/TestTemplates.h"
#include "tests/support/GuiTest.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

using namespace stochord;
using stochord::test::DialogProbe;

namespace {

const res::MenuTemplate& testMenu()
{
    // The true after Save makes 107 start out grayed, which the menu and accelerator tests rely
    // on.
    static const res::MenuTemplate menu{
        "MN_TEST",
        {
            {"&File", {{105, "&New\tCtrl+N"}, {107, "&Save\tCtrl+S", true}, {0, ""}, {109, "E&xit\tAlt+F4"}}},
            {"&Help", {{110, "&Index\tF1"}}},
        },
    };
    return menu;
}

const res::AcceleratorTable& testAccelerators()
{
    using res::AcceleratorKind;
    // Character entries hold the control character a key press gives: N is the 14th letter, so
    // Ctrl+N gives 14, and Ctrl+S gives 19. VirtualKey entries hold the number of the function
    // key, and the flag asks for Alt, so 4 with true is Alt+F4 and 1 with false is F1 alone.
    static const res::AcceleratorTable table{
        "AC_TEST",
        {
            {AcceleratorKind::Character, 14, false, 105},
            {AcceleratorKind::VirtualKey, 4, true, 109},
            {AcceleratorKind::Character, 19, false, 107},
            {AcceleratorKind::VirtualKey, 1, false, 110},
        },
    };
    return table;
}

class MainWindow : public TBWindow {
public:
    MainWindow() : TBWindow(nullptr, "Test")
    {
        AssignMenu(testMenu());
        for (int command : {105, 107, 109, 110}) {
            // The command is captured by value, because the loop variable is gone by the time a
            // handler runs.
            BindCommand(command, [this, command] { commands.push_back(command); });
        }
    }
    bool CanClose() override
    {
        // Counted whether or not closing is then allowed, so a test can tell a refused close from
        // one that was never asked about.
        ++closeChecks;
        return allowClose;
    }
    std::vector<int> commands;
    int closeChecks = 0;
    bool allowClose = true;
};

class WindowTest : public test::GuiTest {
protected:
    WindowTest()
    {
        auto window = std::make_unique<MainWindow>();
        // Taken before the move, which leaves the local pointer empty. The application owns the
        // window from then on, and main only points to it.
        main = window.get();
        application.SetMainWindow(std::move(window));
        application.SetAcceleratorTable(&testAccelerators());
        main->Create();
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(main->Widget(), key, modifiers);
    }

    // Members are initialised in the order they are declared, so argc, name and argv must stay
    // above application, which is built from them.
    int argc = 1;
    char name[8] = "test";
    char* argv[2] = {name, nullptr};
    TApplication application{"Test", argc, argv};
    MainWindow* main = nullptr;
};

} // namespace

TEST_F(WindowTest, Menu_StartsWithTheTemplatesStates_AndItemsAreGrayedByCommand)
{
    EXPECT_TRUE(main->IsMenuItemEnabled(105));
    EXPECT_FALSE(main->IsMenuItemEnabled(107));
    // No item has this number; an unknown command counts as not enabled.
    EXPECT_FALSE(main->IsMenuItemEnabled(4711));

    main->EnableMenuItem(107, true);
    main->EnableMenuItem(105, false);

    EXPECT_TRUE(main->IsMenuItemEnabled(107));
    EXPECT_FALSE(main->IsMenuItemEnabled(105));
}

TEST_F(WindowTest, GrayedItem_CannotBeChosen_ButItsHandlerCanBeCalledByNumber)
{
    EXPECT_FALSE(main->ChooseMenuItem(107));
    EXPECT_TRUE(main->ChooseMenuItem(105));
    // Goes straight to the handler without looking at the menu state, so the grayed 107 runs here
    // although choosing it was refused above.
    EXPECT_TRUE(main->CallCommandHandler(107));
    EXPECT_FALSE(main->CallCommandHandler(4711));

    EXPECT_EQ(main->commands, (std::vector<int>{105, 107}));
}

TEST_F(WindowTest, Accelerators_RunTheirCommands_ExceptForGrayedItems)
{
    press(Qt::Key_S, Qt::ControlModifier); // Save is grayed
    press(Qt::Key_N, Qt::ControlModifier);
    press(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    press(Qt::Key_N, Qt::ControlModifier | Qt::AltModifier); // not Ctrl+N's character
    press(Qt::Key_N);
    press(Qt::Key_F1);
    press(Qt::Key_F1, Qt::AltModifier);
    press(Qt::Key_F4, Qt::AltModifier);
    main->EnableMenuItem(107, true);
    press(Qt::Key_S, Qt::ControlModifier);

    // The two 105s come from Ctrl+N and Ctrl+Shift+N, which give the same control character.
    // Ctrl+Alt+N, plain N and Alt+F1 add nothing, and 107 appears only after Save has been
    // enabled.
    EXPECT_EQ(main->commands, (std::vector<int>{105, 105, 110, 109, 107}));
    EXPECT_EQ(main->closeChecks, 0); // Alt+F4 ran Exit, it did not close the window
}

TEST_F(WindowTest, Accelerators_DoNothingWhileAModalDialogIsOpen)
{
    // The step runs while Execute() is waiting, so the key reaches the main window with the dialog
    // open. The click on OK then lets Execute() return.
    driver.ExpectDialog(501, [&](DialogProbe& probe) {
        press(Qt::Key_N, Qt::ControlModifier);
        probe.Click(1);
    });
    TDialog dialog(main, test::innerDialog());

    dialog.Execute();

    EXPECT_TRUE(main->commands.empty());
}

TEST_F(WindowTest, WindowManagerClose_AsksCanClose_AndStaysOpenWhenRefused)
{
    main->allowClose = false;
    main->Widget()->close();
    EXPECT_EQ(main->closeChecks, 1);
    EXPECT_TRUE(main->IsOpen());

    main->allowClose = true;
    main->Widget()->close();
    EXPECT_FALSE(main->IsOpen());
}

TEST_F(WindowTest, PostedMessage_FromAnotherThread_RunsItsHandlerOnTheGuiThread)
{
    std::vector<std::intptr_t> received;
    std::thread::id handlerThread;
    main->BindMessage(0x3B9, [&](std::intptr_t wParam, std::intptr_t lParam) {
        received = {wParam, lParam};
        handlerThread = std::this_thread::get_id();
    });
    // The sender thread gets its own copy of the shared poster and does not touch the window
    // itself.
    auto poster = main->Poster();

    std::thread sender([poster] { poster->Post(0x3B9, 1, 42); });
    sender.join();
    EXPECT_TRUE(received.empty()); // nothing runs until the event loop does
    QCoreApplication::sendPostedEvents();

    EXPECT_EQ(received, (std::vector<std::intptr_t>{1, 42}));
    EXPECT_EQ(handlerThread, std::this_thread::get_id());
}

TEST_F(WindowTest, PostedMessage_ToADialogThatIsGone_IsDropped)
{
    std::shared_ptr<MessagePoster> poster;
    {
        TDialog dialog(main, test::innerDialog());
        dialog.BindMessage(
            7, [](std::intptr_t, std::intptr_t) { FAIL() << "handler of a destroyed dialog ran"; });
        // Kept beyond the dialog's scope, to try both cases: a message already queued when the
        // dialog goes, and one posted afterwards, which is refused with false.
        poster = dialog.Poster();
        dialog.PostMessage(7);
    }

    EXPECT_FALSE(poster->Post(7));
    QCoreApplication::sendPostedEvents();
}

TEST_F(WindowTest, PostedMessage_EndsAModalDialogWhileItWaits)
{
    TDialog dialog(main, test::innerDialog());
    dialog.BindMessage(0x3B9, [&](std::intptr_t, std::intptr_t) { dialog.CloseWindow(); });
    driver.ExpectDialog(501, [](DialogProbe& probe) {
        auto poster = probe.Dialog().Poster();
        // Joined at once, so the message is queued before the probe starts to wait; its handler
        // closes the dialog and Execute() returns 2, as for Cancel.
        std::thread([poster] { poster->Post(0x3B9); }).join();
        EXPECT_TRUE(probe.WaitUntilClosed());
    });

    EXPECT_EQ(dialog.Execute(), 2);
}

TEST_F(WindowTest, BusyCursor_IsShownWhileItLives_AndThePreviousOneComesBack)
{
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Qt keeps override cursors on a stack. With this one underneath, the end of BusyCursor has to
    // bring back the I-beam and not just clear the cursor.
    QGuiApplication::setOverrideCursor(Qt::IBeamCursor);
    {
        BusyCursor busy;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_NE(QGuiApplication::overrideCursor()->shape(), Qt::IBeamCursor);
    }
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::IBeamCursor);
    // Takes the test's own cursor off again, so that later tests start with an empty stack.
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
