// Writes pictures of the main window and the About boxes to
// <build>/screenshots/ for a person to look at.
#include "tests/app/MainWindowFixture.h"

#include "app/StochordHelpEngine.h"
#include "resources/CommandIds.h"

#include <QApplication>

#include <filesystem>

using namespace stochord;
using stochord::test::DialogProbe;
using stochord::test::MainWindowTest;

namespace {

// A failed ASSERT leaves only this helper, not the test that called it. The empty path is ruled
// out first because file_size throws for a file that does not exist.
void expectPicture(const std::filesystem::path& file)
{
    ASSERT_FALSE(file.empty());
    EXPECT_GT(std::filesystem::file_size(file), 1000u) << file;
}

} // namespace

TEST_F(MainWindowTest, Screenshots_MainWindowAboutAndMoreAbout)
{
    TStochordWindow& window = start(true);
    // Lets the window lay itself out and paint before its picture is taken.
    QApplication::processEvents();
    expectPicture(test::screenshot(*window.Widget(), "main-window"));

    driver.ExpectDialog(DLG_ABOUT, [](DialogProbe& about) {
        expectPicture(about.Screenshot("about"));
        // More About opens and ends inside this click, through the step queued below; the next
        // click then ends About.
        about.Click(261);
        about.Click(1);
    });
    driver.ExpectDialog(DLG_MORE_ABOUT, [](DialogProbe& more) {
        expectPicture(more.Screenshot("more-about"));
        more.Click(1);
    });

    window.ChooseMenuItem(CM_ABOUT);
}

TEST_F(MainWindowTest, Screenshot_HelpWindow)
{
    const std::filesystem::path file =
        std::filesystem::path(STOCHORD_SOURCE_DIR) / "app" / "help" / "stochord.hlp";
    // An engine of its own, bound to the file in the source tree, so the picture shows the real
    // help window and not the driver's record.
    StochordHelpEngine engine([file] { return std::optional<std::filesystem::path>(file); });
    HelpRequest request;
    request.file = "stochord.hlp";
    request.command = HelpCommand::ShowTopic;

    for (int topic : {868, 866}) {
        request.number = topic;
        ASSERT_TRUE(engine.Handle(request));
        QApplication::processEvents();
        expectPicture(test::screenshot(*engine.Window().Browser(), "help-" + std::to_string(topic)));
    }
}
