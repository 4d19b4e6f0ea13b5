/*
 * Checks how a modal dialog handles commands, closing, nesting and layout, using small sample
 * templates in place of real dialogs. A test that runs a dialog first queues a script with the
 * driver under the template's id, then calls Execute, which returns the result once the script or
 * the dialog itself has ended it. Scripts act through a probe while Execute is still running, so
 * they can change the dialog's state between two clicks. Other tests send commands straight to a
 * dialog that is never executed. The two dialog subclasses log what reaches them, and the tests
 * compare those logs and the returned results.
 */
#include "platform/TButton.h"
#include "platform/TCheckBox.h"
#include "platform/TComboBox.h"
#include "platform/TDialog.h"
#include "platform/TEdit.h"
#include "platform/TGroupBox.h"
#include "platform/TListBox.h"
#include "platform/TScrollBar.h"
#include "platform/TStatic.h"
#include "tests/platform/TestTemplates.h"
#include "tests/support/GuiTest.h"

#include <QFontMetrics>

#include <filesystem>
#include <string>
#include <vector>

using namespace stochord;
using stochord::test::DialogProbe;
using stochord::test::InteractionKind;
using stochord::test::ScriptedDriver;

namespace {

// Records what reaches it and lets a test decide whether it may close.
class RecordingDialog : public TDialog {
public:
    explicit RecordingDialog(TWindow* parent = nullptr, const res::DialogTemplate& t = test::sampleDialog())
        : TDialog(parent, t)
    {
        // Click handlers take no code, while notify handlers get the raw one, so the list's entry
        // has to spell its code out.
        BindClick(252, [this] { log.push_back("add"); });
        BindNotify(700, [this](int code) { log.push_back("list " + std::to_string(code)); });
    }
    bool CanClose() override
    {
        // Counted before answering, so refused attempts show up too; the tests use the count to
        // tell which ways of closing ask at all.
        ++canCloseCalls;
        return allowClose;
    }
    std::vector<std::string> log;
    bool allowClose = true;
    int canCloseCalls = 0;
};

class DialogTest : public test::GuiTest {};

} // namespace

TEST_F(DialogTest, Execute_ReturnsOk_WhenOkIsPressedAndCanClosePasses)
{
    driver.ExpectDialog(500, ScriptedDriver::pressOk());
    RecordingDialog dialog;

    EXPECT_EQ(dialog.Execute(), 1);
    EXPECT_EQ(dialog.canCloseCalls, 1);
}

// The first OK is refused and leaves Execute running. The script then flips allowClose through its
// reference to the dialog, so the second OK ends it with 1.
TEST_F(DialogTest, Ok_KeepsTheDialogOpen_WhenCanCloseFails)
{
    RecordingDialog dialog;
    dialog.allowClose = false;
    driver.ExpectDialog(500, [&](DialogProbe& probe) {
        probe.Click(1);
        EXPECT_TRUE(probe.IsOpen());
        dialog.allowClose = true;
        probe.Click(1);
        EXPECT_FALSE(probe.IsOpen());
    });

    EXPECT_EQ(dialog.Execute(), 1);
}

TEST_F(DialogTest, EscapeAndClose_ReachCancel_WithoutCanClose_AlsoWhenCancelIsHidden)
{
    for (const bool useEscape : {true, false}) {
        // A fresh dialog for each pass keeps the call count at zero and lets Execute start from an
        // unused window.
        RecordingDialog dialog;
        // With closing refused, a result of 2 is only possible if this path never asks CanClose.
        dialog.allowClose = false;
        ASSERT_FALSE(dialog.FindControl(2)->IsVisible());
        driver.ExpectDialog(500, [useEscape](DialogProbe& probe) {
            if (useEscape) {
                probe.PressKey(Qt::Key_Escape);
            } else {
                probe.Close();
            }
        });

        EXPECT_EQ(dialog.Execute(), 2) << (useEscape ? "Escape" : "Close");
        EXPECT_EQ(dialog.canCloseCalls, 0);
    }
}

TEST_F(DialogTest, ClickHandlers_ActOnlyOnTheClickNotification)
{
    RecordingDialog dialog;

    // The two codes that must be ignored go first; a handler that ran on them would leave more
    // than one "add" in the log.
    dialog.SendCommand(252, kNotifyDoubleClick);
    dialog.SendCommand(252, kNotifySelChange);
    dialog.SendCommand(252, kNotifyClicked);

    EXPECT_EQ(dialog.log, std::vector<std::string>{"add"});
}

namespace {

// Edit acts on a click and on the double click its list forwards.
class ForwardingDialog : public TDialog {
public:
    ForwardingDialog() : TDialog(nullptr, test::sampleDialog())
    {
        BindNotify(252, [this](int code) {
            if (code == kNotifyClicked || code == kNotifyDoubleClick) {
                edits.push_back(code);
            }
        });
        BindNotify(700, [this](int code) {
            // Only the double click is passed on. Without this test, selecting a row would also
            // start an edit.
            if (code == kNotifyDoubleClick) {
                CallCommandHandler(252, code);
            }
        });
    }
    bool CommandHook(int id, int code, std::intptr_t param) override
    {
        // Logged before the decision, so the list also holds commands the hook lets through.
        hooked.push_back({id, code, static_cast<int>(param)});
        // True means the command is taken and goes no further; false lets it go on to the bound
        // handler.
        return id == 31666;
    }
    std::vector<int> edits;
    std::vector<std::vector<int>> hooked;
};

} // namespace

TEST_F(DialogTest, ListDoubleClick_IsForwardedToTheEditHandler_ButASelectionIsNot)
{
    ForwardingDialog dialog;
    driver.ExpectDialog(500, [](DialogProbe& probe) {
        auto* list = probe.Control<TListBox>(700);
        list->AddString("first");
        list->AddString("second");
        probe.Select(700, 0);
        probe.DoubleClick(700, 1);
        probe.Click(252);
        probe.Click(1);
    });

    dialog.Execute();

    // Selecting row 0 adds nothing; the double click on row 1 arrives with its own code, and the
    // button's click follows.
    EXPECT_EQ(dialog.edits, (std::vector<int>{kNotifyDoubleClick, kNotifyClicked}));
}

TEST_F(DialogTest, CommandHook_SeesEveryCommandFirst_AndStopsTheOnesItTakes)
{
    ForwardingDialog dialog;

    dialog.SendCommand(31666, kNotifyClicked, 845);
    dialog.SendCommand(252, kNotifyClicked);

    EXPECT_EQ(dialog.hooked, (std::vector<std::vector<int>>{{31666, 0, 845}, {252, 0, 0}}));
    EXPECT_EQ(dialog.edits, std::vector<int>{kNotifyClicked}); // 252 went on to its handler
}

TEST_F(DialogTest, HandlerBoundToCancel_SeesEscapeInsteadOfTheDefaultCancel)
{
    RecordingDialog dialog;
    int stops = 0;
    dialog.BindClick(2, [&] {
        ++stops;
        // The bound handler replaces the default cancel, so it has to end the dialog itself. A
        // count of one also shows that ending with 2 does not call the handler again.
        dialog.EndDialog(2);
    });
    driver.ExpectDialog(500, ScriptedDriver::pressEscape());

    EXPECT_EQ(dialog.Execute(), 2);
    EXPECT_EQ(stops, 1);
}

TEST_F(DialogTest, CloseWindowWithResult_ConsultsCanClose_AndCancelDoesNot)
{
    RecordingDialog dialog;
    dialog.allowClose = false;
    driver.ExpectDialog(500, [&](DialogProbe& probe) {
        dialog.CloseWindow(1);
        EXPECT_TRUE(probe.IsOpen());
        dialog.CloseWindow();
        EXPECT_TRUE(probe.IsOpen());
        dialog.Cancel();
        EXPECT_FALSE(probe.IsOpen());
    });

    EXPECT_EQ(dialog.Execute(), 2);
    // The two refused CloseWindow calls, with and without a result, account for both questions;
    // Cancel adds none.
    EXPECT_EQ(dialog.canCloseCalls, 2);
}

TEST_F(DialogTest, HiddenControls_ExistAndAreFound_ByIdAndKind)
{
    RecordingDialog dialog;

    ASSERT_NE(dialog.ControlAs<TButton>(2), nullptr);
    EXPECT_FALSE(dialog.ControlAs<TButton>(2)->IsVisible());
    EXPECT_EQ(dialog.ControlAs<TButton>(2)->Face(), ButtonFace::Cancel);
    // A lookup with the wrong type gives null, just as an unknown id does, so callers can test for
    // both at once.
    EXPECT_EQ(dialog.ControlAs<TEdit>(700), nullptr); // 700 is a list
    EXPECT_NE(dialog.ControlAs<TListBox>(700), nullptr);
    EXPECT_EQ(dialog.FindControl(12345), nullptr);
    EXPECT_EQ(dialog.Controls().size(), test::sampleDialog().controls.size());
}

TEST_F(DialogTest, NestedModalDialog_IsAnsweredByTheNextStep_AndTheOuterOneGoesOn)
{
    RecordingDialog outer;
    int innerResult = 0;
    outer.BindClick(252, [&] {
        TDialog inner(&outer, test::innerDialog());
        innerResult = inner.Execute();
    });
    driver.ExpectDialog(500, [](DialogProbe& probe) {
        // This click returns only after the inner dialog has ended, because its handler runs
        // Execute; the 501 script is played in the meantime.
        probe.Click(252);
        EXPECT_TRUE(probe.IsOpen());
        probe.Click(1);
    });
    driver.ExpectDialog(501, [](DialogProbe& probe) {
        probe.Type(300, "hello");
        probe.Click(1);
    });

    EXPECT_EQ(outer.Execute(), 1);
    EXPECT_EQ(innerResult, 1);
    const auto dialogs = driver.Recorded(InteractionKind::Dialog);
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[1].dialogId, 501);
    EXPECT_EQ(dialogs[1].owner, &outer);
    EXPECT_EQ(dialogs[1].ownerCaption, "Sample");
}

TEST_F(DialogTest, SetupWindow_RunsBeforeThePersonActs_AndMayEndTheDialogItself)
{
    class ClosingDialog : public TDialog {
    public:
        ClosingDialog() : TDialog(nullptr, test::innerDialog()) {}
        void SetupWindow() override
        {
            TDialog::SetupWindow();
            // Closing during setup ends the dialog with 2, the same result as a cancel, before the
            // queued script gets a turn.
            CloseWindow();
        }
    };
    bool acted = false;
    driver.ExpectDialog(501, [&](DialogProbe&) { acted = true; });
    ClosingDialog dialog;

    EXPECT_EQ(dialog.Execute(), 2);
    EXPECT_FALSE(acted);
}

TEST_F(DialogTest, DialogUnits_BecomePixelsFromTheDialogFont)
{
    RecordingDialog dialog;
    const QFontMetrics metrics(dialog.DialogWidget()->font());
    // The mean letter width is rounded up: a total of 339 gives (339 + 51) / 52 = 7.
    const int average =
        (metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) +
         51) /
        52;

    // The sample dialog is 200 x 150 units; edit 300 sits at 5,5 and is 30 x 12.
    EXPECT_EQ(dialog.DialogWidget()->width(), (200 * average + 2) / 4);
    // Horizontal units are quarters of the mean width and vertical ones eighths of the font
    // height, both rounded to nearest. With a width of 7, x = 5 becomes (35 + 2) / 4 = 9; with a
    // height of 16, 12 units become (192 + 4) / 8 = 24.
    EXPECT_EQ(dialog.DialogWidget()->height(), (150 * metrics.height() + 4) / 8);
    const QRect edit = dialog.FindControl(300)->Widget()->geometry();
    EXPECT_EQ(edit.x(), (5 * average + 2) / 4);
    EXPECT_EQ(edit.height(), (12 * metrics.height() + 4) / 8);
}

TEST_F(DialogTest, Screenshot_IsWrittenIntoTheBuildFolder)
{
    driver.ExpectDialog(500, [](DialogProbe& probe) {
        probe.Control<TListBox>(700)->AddString(" 001    004    01    Acoustic Grand Piano\t Melody");
        probe.Control<TCheckBox>(840)->SetCheck(kChecked);
        probe.Control<TCheckBox>(842)->SetCheck(kGrayed);
        const std::filesystem::path file = probe.Screenshot("platform-sample-dialog");
        ASSERT_FALSE(file.empty());
        EXPECT_TRUE(std::filesystem::exists(file));
        // The size floor catches a file that was created but holds next to no image data.
        EXPECT_GT(std::filesystem::file_size(file), 1000u);
        probe.Click(1);
    });
    RecordingDialog dialog;

    dialog.Execute();
}
