#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace stochord {

// NoteIndex: a key of the 49-key keyboard, 0..48; key 0 is a C.
inline constexpr unsigned kKeyCount = 49;
// RhythmCode: a note length, 0 whole .. 5 thirty-second.
inline constexpr unsigned kRhythmCount = 6;
inline constexpr unsigned kOctaveCount = 5; // octave index 0..4 = -2..+2

// The name of key 0..48 at octave index 0..4, named after the MIDI key it sounds
// as (key + 12 * octave + 12): "C5" for MIDI 60, "C#4 / Db4" for the black keys.
std::string noteName(unsigned key, unsigned octave);
// The same key as a screen reader says it: the black keys by their sharp name
// alone ("C#4"), so a spoken name stays short.
std::string spokenNoteName(unsigned key, unsigned octave);

// The ticks (120 per quarter) of a length code; 120 for a code outside 0..5.
std::uint32_t rhythmTicks(unsigned code);

// The name of length code 0..5 in words ("whole" .. "thirty-second") and as
// charts and grid headings abbreviate it ("whole" .. "16th", "32nd"); empty
// for a code outside 0..5.
std::string_view rhythmName(unsigned code);
std::string_view rhythmShortName(unsigned code);

// The dialogs' fixed list texts, each number left-aligned in two characters.
const std::vector<std::string>& channelListTexts();     // "1 " .. "16"
const std::vector<std::string>& numeratorListTexts();   // "1 " .. "32"
const std::vector<std::string>& denominatorListTexts(); // "1 ", "2 ", "4 ", "8 ", "16", "32"
const std::vector<std::string>& octaveRadioTexts();     // "-2" .. "+2"

// A number as the lists show it: "%-2d".
std::string listText(unsigned value);

} // namespace stochord
