#pragma once

#include <memory>

namespace stochord {

class HelpEngine;
class InteractionDriver;

// What the window layer needs from the program it runs: the driver through
// which everything that waits for a person goes, and the help engine the real
// driver hands help requests to. An empty member keeps what is in force
// around it: the real driver and no help file when nothing else is.
struct PlatformServices {
    InteractionDriver* driver = nullptr; // the caller keeps ownership
    std::shared_ptr<HelpEngine> help;
};

// Puts services in force for its lifetime and restores the previous ones
// afterwards. The application object holds one; so do window tests that run
// without an application. Scopes end in the reverse order of their start.
class ScopedPlatformServices {
public:
    explicit ScopedPlatformServices(PlatformServices services);
    ~ScopedPlatformServices();
    ScopedPlatformServices(const ScopedPlatformServices&) = delete;
    ScopedPlatformServices& operator=(const ScopedPlatformServices&) = delete;

private:
    PlatformServices previous_;
};

} // namespace stochord
