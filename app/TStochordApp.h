#pragma once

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
    TStochordApp(int& argc, char** argv, std::string startSong = {});

    void InitInstance() override;
    void InitMainWindow() override;

    TStochordWindow* StochordWindow() const;

private:
    std::string startSong_;
};

} // namespace stochord
