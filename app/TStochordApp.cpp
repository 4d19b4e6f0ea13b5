#include "app/TStochordApp.h"

#include "app/TStochordWindow.h"

namespace stochord {

TStochordApp::TStochordApp(int& argc, char** argv, std::string startSong, AppServices services)
    : TApplication("Stochord", argc, argv, services.platform), startSong_(std::move(startSong)),
      services_(std::move(services))
{
}

TStochordApp::~TStochordApp()
{
    // While the services, and their settings, are still there.
    if (auto* window = StochordWindow())
        window->RememberForNextRun();
}

void TStochordApp::InitMainWindow()
{
    // The gray look of the dialogs is in force once TApplication exists.
    SetMainWindow(std::make_unique<TStochordWindow>(nullptr, "Stochord", services_));
}

void TStochordApp::InitInstance()
{
    TApplication::InitInstance();
    SetAcceleratorTable(&res::mainAccelerators());
    if (auto* window = StochordWindow(); window != nullptr && !startSong_.empty()) {
        window->OpenSongFile(startSong_);
    }
}

TStochordWindow* TStochordApp::StochordWindow() const
{
    return dynamic_cast<TStochordWindow*>(MainWindow());
}

} // namespace stochord
