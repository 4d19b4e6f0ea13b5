#include "playback/AudioDriverChoice.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cstdlib>

namespace stochord {

std::vector<std::string> availableAudioDrivers(fluid_settings_t* settings)
{
    std::vector<std::string> names;
    fluid_settings_foreach_option(settings, "audio.driver", &names,
                                  [](void* data, const char*, const char* option) {
                                      static_cast<std::vector<std::string>*>(data)->emplace_back(option);
                                  });
    return names;
}

AudioDriverChoice chooseAudioDrivers(const std::vector<std::string>& available, std::string_view forced)
{
    const auto isAvailable = [&](std::string_view name) {
        return std::find(available.begin(), available.end(), name) != available.end();
    };
    AudioDriverChoice choice;
    if (!forced.empty()) {
        if (isAvailable(forced)) {
            choice.drivers.emplace_back(forced);
            return choice;
        }
        std::string names;
        for (const auto& name : available)
            names += (names.empty() ? "" : ", ") + name;
        choice.problem = std::string(kAudioDriverVariable) + "=" + std::string(forced) +
                         " is not an audio driver here; the choices are " + (names.empty() ? "none" : names) +
                         ".";
        return choice;
    }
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
    return named ? named : "";
}

} // namespace stochord
