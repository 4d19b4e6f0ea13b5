/*
 * Works out which audio drivers to try: the list of FluidSynth's own drivers and a forced name,
 * possibly from the environment, go into chooseAudioDrivers, which returns drivers or a one-line
 * problem.
 */
#include "playback/AudioDriverChoice.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cstdlib>

namespace stochord {

std::vector<std::string> availableAudioDrivers(fluid_settings_t* settings)
{
    std::vector<std::string> names;
    // The callback is a C function pointer and cannot capture, so the vector travels through the
    // data pointer.
    fluid_settings_foreach_option(settings, "audio.driver", &names,
                                  [](void* data, const char*, const char* option) {
                                      static_cast<std::vector<std::string>*>(data)->emplace_back(option);
                                  });
    return names;
}

AudioDriverChoice chooseAudioDrivers(const std::vector<std::string>& available, std::string_view forced,
                                     bool allowNonOutputs)
{
    const auto isAvailable = [&](std::string_view name) {
        return std::find(available.begin(), available.end(), name) != available.end();
    };
    const auto isOutput = [](std::string_view name) {
        return std::find(std::begin(kNotSoundOutputs), std::end(kNotSoundOutputs), name) ==
               std::end(kNotSoundOutputs);
    };
    AudioDriverChoice choice;
    // A forced name is used alone or reported as a problem; it does not fall back to the usual
    // order.
    if (!forced.empty()) {
        const bool output = allowNonOutputs || isOutput(forced);
        if (isAvailable(forced) && output) {
            choice.drivers.emplace_back(forced);
            return choice;
        }
        std::string names;
        for (const auto& name : available) {
            if (allowNonOutputs || isOutput(name))
                names += (names.empty() ? "" : ", ") + name;
        }
        // With "alsa" and "file" available, forcing "file" by default reports that it makes no
        // sound and offers alsa alone.
        const char* what = output ? " is not an audio driver here" : " makes no sound (it writes a file)";
        choice.problem = std::string(kAudioDriverVariable) + "=" + std::string(forced) + what +
                         "; the choices are " + (names.empty() ? "none" : names) + ".";
        return choice;
    }
    // The preferred order wins over FluidSynth's: with alsa and pulseaudio available, the result
    // is pulseaudio, then alsa.
    for (const auto name : kAudioDriverOrder) {
        if (isAvailable(name))
            choice.drivers.emplace_back(name);
    }
    if (choice.drivers.empty())
        choice.problem = "This FluidSynth has none of the audio drivers a desktop uses.";
    return choice;
}

std::string forcedAudioDriver()
{
    const char* named = std::getenv(kAudioDriverVariable);
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    return named ? named : "";
}

} // namespace stochord
