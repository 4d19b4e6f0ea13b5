/*
 * Starts the synthesizer loading in the background and routes new sequencers to it until this
 * object is destroyed.
 */
#include "playback/SoundStartup.h"

#include "platform/BusyCursor.h"
#include "playback/FluidSynthSequencer.h"
#include "playback/SequencerChoice.h"

#include <cstdio>

namespace stochord {

SoundStartup::SoundStartup()
{
    SynthHost::Options options;
    options.onLoaded = [](const SequencerResult& loaded) {
        if (!loaded)
            std::fprintf(stderr, "stochord: %s There will be no sound.\n", loaded.reason.c_str());
    };
    host_ = std::make_shared<SynthHost>(std::move(options));
    host_->startLoading();
    // The lambda holds its own share of the host, not `this`. The wait's result can be dropped
    // because the host keeps it for later callers.
    setSequencerFactory([host = host_]() -> std::shared_ptr<Sequencer> {
        if (host->isLoading()) {
            BusyCursor busy;
            static_cast<void>(host->waitUntilLoaded());
        }
        return std::make_shared<FluidSynthSequencer>(host);
    });
}

SoundStartup::~SoundStartup()
{
    setSequencerFactory(nullptr);
}

} // namespace stochord
