#pragma once

#include <fluidsynth/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace stochord {

// Names one of FluidSynth's audio drivers to use instead of trying them in turn.
inline constexpr const char* kAudioDriverVariable = "STOCHORD_AUDIO_DRIVER";

// The drivers a desktop reaches its sound through, most likely first: the
// sound servers before ALSA, which reaches a server only through a bridge
// that may not be installed.
inline constexpr std::string_view kAudioDriverOrder[] = {"pipewire", "pulseaudio", "alsa", "jack", "sdl2"};

// Which drivers to try, in order, or why none can be.
struct AudioDriverChoice {
    std::vector<std::string> drivers;
    std::string problem; // one line when `drivers` is empty
};

// The drivers this FluidSynth was built with, as it lists them.
std::vector<std::string> availableAudioDrivers(fluid_settings_t* settings);

// Drivers FluidSynth lists that make no sound: "file" writes the sound into a
// file (./fluidsynth.wav, through whatever is there) instead of playing it.
inline constexpr std::string_view kNotSoundOutputs[] = {"file"};

// `forced` alone when it is one of `available`; else, when it is not empty, the
// line saying so with the choices; else those of kAudioDriverOrder that are
// available. A forced driver of kNotSoundOutputs is refused with the choices
// unless `allowNonOutputs` (the tests' own settings use "file").
AudioDriverChoice chooseAudioDrivers(const std::vector<std::string>& available, std::string_view forced,
                                     bool allowNonOutputs = false);

// STOCHORD_AUDIO_DRIVER, or empty.
std::string forcedAudioDriver();

} // namespace stochord
