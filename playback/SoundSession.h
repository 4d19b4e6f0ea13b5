#pragma once

#include "playback/AudioFile.h"
#include "playback/Sequencer.h"
#include "playback/SoundOutputSetting.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
    // A sequencer for one play dialog: on the synthesizer, or on a MIDI port
    // when the setting in force says so.
    virtual std::shared_ptr<Sequencer> makeSequencer() = 0;

    // Puts `wanted` into force (a new SoundFont or driver: a synthesizer of
    // its own, loading at once when one was loaded before) and says what is in
    // force: with `fallBackWhenGone`, a destination that is not there now
    // gives the built-in synthesizer instead.
    virtual SoundOutputSetting configure(const SoundOutputSetting& wanted, bool fallBackWhenGone) = 0;
    // What the Sound Output dialog offers.
    virtual std::vector<std::string> audioDrivers() = 0;
    virtual std::string standardSoundFont() = 0;
    virtual std::vector<std::string> midiDestinations() = 0;
    // Renders a take's MIDI bytes into a sound file of `type` through a
    // synthesizer of its own with the same SoundFont, as fast as it can
    // (File, Export Take as Audio).
    // With `normalize`, the file peaks at -1 dBFS.
    virtual RenderResult renderAudio(std::string_view midi, const std::filesystem::path& out,
                                     AudioFileType type, bool normalize, const RenderProgress& progress) = 0;
};

// The module's one entry point, found by this name.
inline constexpr const char* kSoundModuleFile = "stochord-sound.so";
inline constexpr const char* kSoundModuleEntry = "stochord_make_sound_session";
using SoundModuleEntry = SoundSession* (*)();

} // namespace stochord
