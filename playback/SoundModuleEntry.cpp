// The sound module: the synthesizer host and its sequencers behind one entry
// point, for a program that loads FluidSynth only when it wants sound.
#include "playback/FluidSynthSequencer.h"
#include "playback/SoundSession.h"
#include "playback/SynthHost.h"
#include "playback/WavRenderer.h"

#include <memory>

namespace stochord {
namespace {

class SynthHostSession final : public SoundSession {
public:
    SequencerResult load() override { return host_->waitUntilLoaded(); }
    std::shared_ptr<Sequencer> makeSequencer() override
    {
        return std::make_shared<FluidSynthSequencer>(host_);
    }
    RenderResult renderAudio(std::string_view midi, const std::filesystem::path& out, AudioFileType type,
                             const RenderProgress& progress) override
    {
        return WavRenderer().render(midi, out, type, progress);
    }

private:
    std::shared_ptr<SynthHost> host_ = std::make_shared<SynthHost>();
};

} // namespace
} // namespace stochord

extern "C" __attribute__((visibility("default"))) stochord::SoundSession* stochord_make_sound_session()
{
    return new stochord::SynthHostSession();
}
