#include "app/SoundOutput.h"

#include "playback/SilentSequencer.h"

namespace stochord {

SequencerFactory programSequencers()
{
    return [] { return std::make_shared<SilentSequencer>(); };
}

AudioRenderer programAudioRenderer()
{
    return {};
}

} // namespace stochord
