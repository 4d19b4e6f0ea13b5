#pragma once

#include <filesystem>
#include <string>

namespace stochord {

// Debian's General MIDI SoundFont (a link to whichever GM SoundFont is installed).
inline constexpr const char* kDefaultSoundFont = "/usr/share/sounds/sf2/default-GM.sf2";
// Names another SoundFont to use instead of the default.
inline constexpr const char* kSoundFontVariable = "STOCHORD_SOUNDFONT";

// The SoundFont to use: `chosen` when not empty, else the file named by
// STOCHORD_SOUNDFONT when set and not empty, else the default.
std::filesystem::path chooseSoundFont(const std::filesystem::path& chosen = {});

// Empty when `soundFont` is a readable file that begins as a SoundFont does,
// else the one line that says why there is no sound ("SoundFont /x.sf2 not
// found."). Checked before FluidSynth sees the file: its reader prints
// assertion texts of its own for files of other kinds.
std::string soundFontProblem(const std::filesystem::path& soundFont);

} // namespace stochord
