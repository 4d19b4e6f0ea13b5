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
        BindClick(252, [this] { log.push_back("add"); });
        BindNotify(700, [this](int code) { log.push_back("list " + std::to_string(code)); });
    }
    bool CanClose() override
    {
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
        RecordingDialog dialog;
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
