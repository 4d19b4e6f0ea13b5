#pragma once

#include "platform/PlatformServices.h"
#include "playback/Sequencer.h"

#include <functional>

namespace stochord {

class TWindow;

// Everything the program plugs into its layers, built once in main() and
// handed to the application object; tests build their own. Empty members
// take the standard behaviour.
struct AppServices {
    // The interaction driver and the help engine (the window layer's).
    PlatformServices platform;
    // The sequencer each Generate plays through; empty: the silent one.
    SequencerFactory sequencers;
    // How the Edit commands open the Track View (dialog 401) modally over the
    // main window; empty: the Track View whose Generate generates the
    // program's song and plays it through `sequencers`.
    std::function<void(TWindow& mainWindow)> openTrackView;
};

// All members empty, for windows made without an application object.
const AppServices& standardServices();

// Opens the Track View as `services` say.
void openTrackView(const AppServices& services, TWindow& mainWindow);

} // namespace stochord
