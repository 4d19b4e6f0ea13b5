#pragma once

#include "app/AppServices.h"
#include "playback/Sequencer.h"

#include <functional>
#include <memory>

namespace stochord {

class ProgramSettings;
class TWindow;

// The sound the program plays through, and Edit, "Sound Output..." that
// chooses it: FluidSynth on the sound device or a MIDI port in builds with
// sound, the silent sequencer in builds without. The choice is read from and
// kept in `settings` (none: the built-in synthesizer, nothing kept).
struct ProgramSound {
    SequencerFactory sequencers;
    std::function<void(TWindow& owner)> chooseOutput;
    // Once each: what the window should say about the output in force.
    std::function<std::string()> notices;
};

// The synthesizer is loaded in the background at the person's first input
// once the window is shown (nothing plays before it); a Generate or export
// that comes first loads it at once.
ProgramSound programSound(std::shared_ptr<ProgramSettings> settings);

// What renders a take to a sound file: the synthesizer's file renderer with
// the same SoundFont, or nothing in builds without sound.
AudioRenderer programAudioRenderer();

} // namespace stochord
