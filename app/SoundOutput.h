#pragma once

#include "playback/Sequencer.h"

namespace stochord {

// The sequencers the program plays through: FluidSynth on the sound device in
// builds with sound, the silent sequencer in builds without.
SequencerFactory programSequencers();

} // namespace stochord
