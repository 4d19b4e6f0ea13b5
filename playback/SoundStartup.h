#pragma once

#include "playback/SynthHost.h"

#include <memory>

namespace stochord {

// The desktop program's sound, started with it: the synthesizer and SoundFont
// load on a worker thread while the window comes up, and every play dialog's
// sequencer then plays on them. A Generate that comes while they are still
// loading waits under the busy cursor. Should loading fail, its reason is
// written once to stderr and each play dialog's line shows it.
class SoundStartup {
public:
    SoundStartup();
    // Puts the default sequencer factory back.
    ~SoundStartup();
    SoundStartup(const SoundStartup&) = delete;
    SoundStartup& operator=(const SoundStartup&) = delete;

    SynthHost& host() { return *host_; }

private:
    std::shared_ptr<SynthHost> host_;
};

} // namespace stochord
