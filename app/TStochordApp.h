#pragma once

#include "app/AppServices.h"
#include "platform/TApplication.h"

#include <string>

namespace stochord {

class TStochordWindow;

// The application object: name "Stochord", the main window and the
// accelerators AC_STOCHORD.
class TStochordApp : public TApplication {
public:
    // `startSong`, when not empty, is a full path opened once the main window
    // is up, as File Open would.
    // `services` are in force while the application lives.
    TStochordApp(int& argc, char** argv, std::string startSong = {}, AppServices services = {});
    ~TStochordApp() override;

    void InitInstance() override;
    void InitMainWindow() override;

    TStochordWindow* StochordWindow() const;

    // What the layers were given; a test may change them before the window is made.
    AppServices& Services() { return services_; }

private:
    std::string startSong_;
    AppServices services_;
};

} // namespace stochord
