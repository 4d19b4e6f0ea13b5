#pragma once

#include "playback/Sequencer.h"

#include <functional>
#include <memory>

namespace stochord {

// Makes the sequencer each play dialog drives. Shared, so that a test can keep
// a fake and read its calls after the dialog is gone.
using SequencerFactory = std::function<std::shared_ptr<Sequencer>()>;

// A new sequencer from the factory in force: FluidSynth on the sound device
// unless a factory was set.
std::shared_ptr<Sequencer> makeSequencer();

// Replaces the factory; an empty one brings back the FluidSynth sequencer.
void setSequencerFactory(SequencerFactory factory);

} // namespace stochord
