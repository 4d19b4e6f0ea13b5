#pragma once

#include <optional>
#include <string_view>

namespace stochord {

// What key names call MIDI key 60 (middle C): "C5" as the program always
// has, "C4" as most sequencers and scientific pitch do, or "C3". One choice
// for the whole program, read by every key name (song view, dialogs, charts,
// grid, the command line's show and stats).
enum class OctaveNaming { C5, C4, C3 };

OctaveNaming octaveNaming();
void setOctaveNaming(OctaveNaming naming);

// The octave number written after a key's letter: MIDI key 60 is 5, 4 or 3.
int octaveNumberOf(unsigned midiKey);

// "c5", "c4", "c3" (any case); nullopt for any other word.
std::optional<OctaveNaming> octaveNamingFromWord(std::string_view word);
// "C5", "C4", "C3".
std::string_view octaveNamingWord(OctaveNaming naming);

} // namespace stochord
