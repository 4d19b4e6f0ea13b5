#pragma once

#include "playback/AudioFile.h"
#include "playback/Sequencer.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

namespace stochord {

// The program's synthesizer as the sound module hands it out. The desktop
// program does not link FluidSynth: it loads the module (and with it
// FluidSynth and the libraries behind it) with dlopen once its window is up,
// and reaches the synthesizer only through this.
class SoundSession {
public:
    virtual ~SoundSession() = default;
    // Loads the synthesizer with its SoundFont here, once; the same answer
    // every time after.
    virtual SequencerResult load() = 0;
    // A sequencer on the synthesizer for one play dialog.
    virtual std::shared_ptr<Sequencer> makeSequencer() = 0;
    // Renders a take's MIDI bytes into a sound file of `type` through a
    // synthesizer of its own with the same SoundFont, as fast as it can
    // (File, Export Take as Audio).
    virtual RenderResult renderAudio(std::string_view midi, const std::filesystem::path& out,
                                     AudioFileType type, const RenderProgress& progress) = 0;
};

// The module's one entry point, found by this name.
inline constexpr const char* kSoundModuleFile = "stochord-sound.so";
inline constexpr const char* kSoundModuleEntry = "stochord_make_sound_session";
using SoundModuleEntry = SoundSession* (*)();

} // namespace stochord
