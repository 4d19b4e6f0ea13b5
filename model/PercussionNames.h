#pragma once

#include <string>
#include <string_view>

namespace stochord {

// The General MIDI percussion key map: what each key plays on channel 10,
// "Acoustic Bass Drum" (35) .. "Open Triangle" (81); empty for other keys.
std::string_view percussionName(int midiKey);

// A MIDI key as the key axis labels it, after the same convention as the
// dialogs' key names: "C5" for MIDI 60, "C#5" for 61.
std::string midiKeyName(int midiKey);

} // namespace stochord
