#pragma once

#include "app/TStochordApp.h"
#include "app/TStochordWindow.h"
#include "model/SongState.h"
#include "tests/support/GuiTest.h"

#include <QTest>

namespace stochord::test {

// The program as main() starts it, without the event loop: the application
// object, its main window shown offscreen and the accelerators in force.
class MainWindowTest : public GuiTest {
protected:
    MainWindowTest() { songState() = SongState{}; }
    ~MainWindowTest() override { songState() = SongState{}; }

    // Starts the program; without help the start-up says so, as it should.
    TStochordWindow& start(bool helpAvailable = false)
    {
        driver.SetHelpAvailable(helpAvailable);
        if (!helpAvailable) {
            driver.ExpectMessageBox("Help File Not Found");
        }
        application.InitInstance();
        return *application.StochordWindow();
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(application.MainWindow()->Widget(), key, modifiers);
    }

    int argc = 1;
    char name[9] = "stochord";
    char* argv[2] = {name, nullptr};
    TStochordApp application{argc, argv};
};

} // namespace stochord::test
