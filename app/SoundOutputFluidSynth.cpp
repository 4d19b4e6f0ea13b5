#include "app/SoundOutput.h"

#include "playback/FluidSynthSequencer.h"

namespace stochord {

SequencerFactory programSequencers()
{
    return [] { return std::make_shared<FluidSynthSequencer>(); };
}

} // namespace stochord
