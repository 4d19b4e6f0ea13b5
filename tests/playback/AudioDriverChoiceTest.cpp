/*
 * Checks how the audio drivers to try are picked from the names that a FluidSynth build offers.
 * The choice works on plain lists of names, so the table needs neither the library nor a sound
 * device; a second test reads the list of the real library. In each table row the result holds
 * either drivers in the order to try them or a problem text, and the other stays empty.
 */
#include "playback/AudioDriverChoice.h"

#include <gtest/gtest.h>

#include <fluidsynth.h>

#include <algorithm>
#include <memory>

namespace stochord {
namespace {

using Names = std::vector<std::string>;

TEST(AudioDriverChoice, SoundServersComeFirst_AForcedDriverAlone_AnUnknownOneNamesTheChoices)
{
    // Six names, of which four are tried unasked: oss is used only when forced, and file is
    // refused even then. The problem texts still offer oss but leave out file.
    const Names debian = {"alsa", "file", "jack", "oss", "pulseaudio", "sdl2"};
    struct ChoiceCase {
        const char* what;
        Names available;
        const char* forced;
        Names drivers;
        const char* problem;
    };
    // The order of the result is fixed and does not follow the available list: pipewire,
    // pulseaudio, alsa, jack, sdl2, less those that are not there.
    const ChoiceCase cases[] = {
        {"Debian's build", debian, "", {"pulseaudio", "alsa", "jack", "sdl2"}, ""},
        {"with PipeWire",
         {"alsa", "jack", "pipewire", "pulseaudio", "sdl2"},
         "",
         {"pipewire", "pulseaudio", "alsa", "jack", "sdl2"},
         ""},
        {"ALSA alone", {"alsa", "file"}, "", {"alsa"}, ""},
        {"forced", debian, "alsa", {"alsa"}, ""},
        {"forced, not among the usual", debian, "oss", {"oss"}, ""},
        {"unknown",
         debian,
         "coreaudio",
         {},
         "STOCHORD_AUDIO_DRIVER=coreaudio is not an audio driver here; the choices are alsa, jack, oss, "
         "pulseaudio, sdl2."},
        {"one that makes no sound",
         debian,
         "file",
         {},
         "STOCHORD_AUDIO_DRIVER=file makes no sound (it writes a file); the choices are alsa, jack, oss, "
         "pulseaudio, sdl2."},
        {"no desktop driver",
         {"file"},
         "",
         {},
         "This FluidSynth has none of the audio drivers a desktop uses."},
    };
    for (const auto& c : cases) {
        const AudioDriverChoice choice = chooseAudioDrivers(c.available, c.forced);

        EXPECT_EQ(choice.drivers, c.drivers) << c.what;
        EXPECT_EQ(choice.problem, c.problem) << c.what;
    }
}

TEST(AudioDriverChoice, TheLibrarysListHoldsTheDriversItCanOpen)
{
    // The settings are a C object, so the pointer carries the library's own delete function and
    // frees them even when an ASSERT leaves the test early.
    std::unique_ptr<fluid_settings_t, void (*)(fluid_settings_t*)> settings(new_fluid_settings(),
                                                                            delete_fluid_settings);
    ASSERT_TRUE(settings);

    const Names available = availableAudioDrivers(settings.get());

    // Debian builds FluidSynth with both; a sound server is reached through them.
    EXPECT_NE(std::find(available.begin(), available.end(), "alsa"), available.end());
    EXPECT_NE(std::find(available.begin(), available.end(), "pulseaudio"), available.end());
    EXPECT_EQ(std::find(available.begin(), available.end(), "no-such-driver"), available.end());
}

} // namespace
} // namespace stochord
