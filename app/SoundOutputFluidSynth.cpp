#include "app/SoundOutput.h"

#include "platform/BusyCursor.h"
#include "playback/FluidSynthSequencer.h"
#include "playback/SynthHost.h"
#include "playback/WavRenderer.h"

#include <cstdio>
#include <memory>

namespace stochord {

// One synthesizer for the whole run: it loads with its SoundFont on a worker
// thread of its own from here on, while the window comes up, and every play
// dialog's sequencer plays on it. A Generate that comes before it is ready
// waits under the busy cursor. Should loading fail, the reason is written
// once to stderr and every play dialog's line shows it.
SequencerFactory programSequencers()
{
    SynthHost::Options options;
    options.onLoaded = [](const SequencerResult& loaded) {
        if (!loaded)
            std::fprintf(stderr, "stochord: %s There will be no sound.\n", loaded.reason.c_str());
    };
    auto host = std::make_shared<SynthHost>(std::move(options));
    host->startLoading();
    return [host]() -> std::shared_ptr<Sequencer> {
        if (host->isLoading()) {
            const BusyCursor busy;
            static_cast<void>(host->waitUntilLoaded());
        }
        return std::make_shared<FluidSynthSequencer>(host);
    };
}

AudioRenderer programAudioRenderer()
{
    return [](std::string_view midi, const std::filesystem::path& out, AudioFileType type,
              const RenderProgress& progress) { return WavRenderer().render(midi, out, type, progress); };
}

} // namespace stochord
