#pragma once

#include "app/AppServices.h"
#include "playback/Sequencer.h"

namespace stochord {

// The sequencers the program plays through: FluidSynth on the sound device in
// builds with sound, the silent sequencer in builds without.
SequencerFactory programSequencers();

// What renders a take to a sound file: the synthesizer's file renderer with
// the same SoundFont, or nothing in builds without sound.
AudioRenderer programAudioRenderer();

} // namespace stochord
