/*
 * Keeps the one replaceable sequencer factory and falls back to FluidSynth without it.
 */
#include "playback/SequencerChoice.h"

#include "playback/FluidSynthSequencer.h"

#include <utility>

namespace stochord {

namespace {

SequencerFactory& factoryInForce()
{
    static SequencerFactory factory;
    return factory;
}

} // namespace

std::shared_ptr<Sequencer> makeSequencer()
{
    // A factory that returns null also ends in the FluidSynth sequencer, so callers need no null
    // check.
    if (const SequencerFactory& factory = factoryInForce()) {
        if (auto sequencer = factory())
            return sequencer;
    }
    return std::make_shared<FluidSynthSequencer>();
}

void setSequencerFactory(SequencerFactory factory)
{
    factoryInForce() = std::move(factory);
}

} // namespace stochord
