/*
 * Names MIDI keys in two ways: by the drum they play, from a table that starts at key 35, and by
 * note letter with octave number. The drum names are fixed, while the octave number follows the
 * program's current octave naming. Both give an empty result for a key outside their range.
 */
#include "model/PercussionNames.h"

#include "model/OctaveNaming.h"

#include <array>

namespace stochord {

namespace {

constexpr int kFirstPercussionKey = 35;

constexpr std::array<std::string_view, 47> kPercussion = {
    "Acoustic Bass Drum",
    "Bass Drum 1",
    "Side Stick",
    "Acoustic Snare",
    "Hand Clap",
    "Electric Snare",
    "Low Floor Tom",
    "Closed Hi-Hat",
    "High Floor Tom",
    "Pedal Hi-Hat",
    "Low Tom",
    "Open Hi-Hat",
    "Low-Mid Tom",
    "Hi-Mid Tom",
    "Crash Cymbal 1",
    "High Tom",
    "Ride Cymbal 1",
    "Chinese Cymbal",
    "Ride Bell",
    "Tambourine",
    "Splash Cymbal",
    "Cowbell",
    "Crash Cymbal 2",
    "Vibraslap",
    "Ride Cymbal 2",
    "Hi Bongo",
    "Low Bongo",
    "Mute Hi Conga",
    "Open Hi Conga",
    "Low Conga",
    "High Timbale",
    "Low Timbale",
    "High Agogo",
    "Low Agogo",
    "Cabasa",
    "Maracas",
    "Short Whistle",
    "Long Whistle",
    "Short Guiro",
    "Long Guiro",
    "Claves",
    "Hi Wood Block",
    "Low Wood Block",
    "Mute Cuica",
    "Open Cuica",
    "Mute Triangle",
    "Open Triangle",
};

constexpr std::array<std::string_view, 12> kClassNames = {"C",  "C#", "D",  "D#", "E",  "F",
                                                          "F#", "G",  "G#", "A",  "A#", "B"};

} // namespace

std::string_view percussionName(int midiKey)
{
    // Key 42 gives index 7, "Closed Hi-Hat". The index is signed so that a key below 35 turns
    // negative and is caught before the cast.
    const int index = midiKey - kFirstPercussionKey;
    if (index < 0 || index >= static_cast<int>(kPercussion.size()))
        return {};
    return kPercussion[static_cast<std::size_t>(index)];
}

std::string midiKeyName(int midiKey)
{
    // Must come before the casts: a negative key would give a negative remainder and so a huge
    // index. The top key, 127, is "G10" when MIDI 60 is "C5".
    if (midiKey < 0 || midiKey > 127)
        return {};
    return std::string(kClassNames[static_cast<std::size_t>(midiKey % 12)]) +
           std::to_string(octaveNumberOf(static_cast<unsigned>(midiKey)));
}

} // namespace stochord
