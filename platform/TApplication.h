#pragma once

#include "platform/AcceleratorTable.h"
#include "platform/FontConfigurationReader.h"
#include "platform/PlatformServices.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QApplication;
class QObject;

namespace stochord {

class TWindow;
class AcceleratorFilter;

// The application object: a name, the main window and the accelerator table
// in force. Uses the QApplication that exists, or makes one.
class TApplication {
public:
    // The services are in force while the application object lives.
    TApplication(std::string_view name, int& argc, char** argv, PlatformServices services = {});
    virtual ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    const std::string& Name() const { return name_; }

    // Runs InitInstance, then the event loop until the main window is gone.
    // Returns the status (0 unless Quit was given another).
    int Run();
    // Makes the main window (InitMainWindow), creates and shows it.
    virtual void InitInstance();
    // Sets the main window with SetMainWindow. Does nothing by default.
    virtual void InitMainWindow() {}

    void SetMainWindow(std::unique_ptr<TWindow> window);
    TWindow* MainWindow() const { return mainWindow_.get(); }

    // The table the event loop translates the main window's key strokes
    // through; nullptr runs without keyboard shortcuts. The accelerator of a
    // grayed menu item does nothing; Alt+F4 is taken before the window system's
    // own handling.
    void SetAcceleratorTable(const res::AcceleratorTable* table);
    bool HasAccelerators() const { return !accelerators_.IsEmpty(); }
    const AcceleratorTable& Accelerators() const { return accelerators_; }

    // Ends the event loop with `status`.
    void Quit(int status = 0);
    int Status() const { return status_; }

    static TApplication* Instance();

private:
    friend class AcceleratorFilter;
    bool translateKey(QObject* target, int key, Qt::KeyboardModifiers modifiers, bool act);

    std::string name_;
    // Before the application object: the fonts are read while Qt connects.
    FontConfigurationReader fontConfiguration_;
    std::unique_ptr<QApplication> ownApplication_;
    // After the QApplication: the help engine holds widgets, so it goes first.
    ScopedPlatformServices services_;
    std::unique_ptr<TWindow> mainWindow_;
    AcceleratorTable accelerators_;
    std::unique_ptr<AcceleratorFilter> filter_;
    int status_ = 0;
};

} // namespace stochord
