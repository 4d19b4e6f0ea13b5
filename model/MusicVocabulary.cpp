/*
 * Turns the numbers a song is made of (keys, octaves, length codes) into the texts and ticks the
 * rest of the program uses. Key names are built anew on each call, because their digit follows the
 * octave naming set at that moment. The list texts are built once, on first use, and then handed
 * out by reference.
 */
#include "model/MusicVocabulary.h"
#include "model/OctaveNaming.h"

#include <array>
#include <cstdio>

namespace stochord {

namespace {
// Sharp and flat names of the black keys share the octave digit.
constexpr std::array<std::string_view, 12> kClassNames = {
    "C", "C#/Db", "D", "D#/Eb", "E", "F", "F#/Gb", "G", "G#/Ab", "A", "A#/Bb", "B",
};

std::vector<std::string> numberTexts(std::initializer_list<unsigned> values)
{
    std::vector<std::string> texts;
    for (unsigned v : values)
        texts.push_back(listText(v));
    return texts;
}

std::vector<std::string> rangeTexts(unsigned first, unsigned last)
{
    std::vector<std::string> texts;
    for (unsigned v = first; v <= last; ++v)
        texts.push_back(listText(v));
    return texts;
}
} // namespace

std::string noteName(unsigned key, unsigned octave)
{
    // Key 1 at octave index 3 is 1 + 36 + 12 = 49: 49 % 12 = 1 picks "C#/Db", and 49 / 12 = 4 is
    // the digit when MIDI 60 is called C5, giving "C#4 / Db4".
    const unsigned midiKey = key + 12 * octave + 12;
    const std::string digit = std::to_string(octaveNumberOf(midiKey));
    const std::string_view name = kClassNames[midiKey % 12];
    const auto slash = name.find('/');
    if (slash == std::string_view::npos)
        return std::string(name) + digit;
    return std::string(name.substr(0, slash)) + digit + " / " + std::string(name.substr(slash + 1)) + digit;
}

std::string spokenNoteName(unsigned key, unsigned octave)
{
    std::string name = noteName(key, octave);
    // Relies on the " / " noteName puts between the two names; a white key has none and stays
    // whole.
    if (const auto slash = name.find(" / "); slash != std::string::npos)
        name.resize(slash);
    return name;
}

std::uint32_t rhythmTicks(unsigned code)
{
    // Each code lasts half as long as the one before it, from 480 ticks down to 15.
    constexpr std::array<std::uint32_t, kRhythmCount> kTicks = {480, 240, 120, 60, 30, 15};
    return code < kRhythmCount ? kTicks[code] : 120;
}

std::string_view rhythmName(unsigned code)
{
    constexpr std::array<std::string_view, kRhythmCount> kNames = {"whole",  "half",      "quarter",
                                                                   "eighth", "sixteenth", "thirty-second"};
    return code < kRhythmCount ? kNames[code] : std::string_view();
}

std::string_view rhythmShortName(unsigned code)
{
    constexpr std::array<std::string_view, kRhythmCount> kNames = {"whole",  "half", "quarter",
                                                                   "eighth", "16th", "32nd"};
    return code < kRhythmCount ? kNames[code] : std::string_view();
}

std::string listText(unsigned value)
{
    char buffer[16];
    // Pads 5 to "5 " but leaves 16 as it is. The width is a minimum, so 120 is written in full,
    // and the buffer has room for any 32-bit value.
    std::snprintf(buffer, sizeof buffer, "%-2u", value);
    return buffer;
}

const std::vector<std::string>& channelListTexts()
{
    static const auto texts = rangeTexts(1, 16);
    return texts;
}

const std::vector<std::string>& numeratorListTexts()
{
    static const auto texts = rangeTexts(1, 32);
    return texts;
}

const std::vector<std::string>& denominatorListTexts()
{
    static const auto texts = numberTexts({1, 2, 4, 8, 16, 32});
    return texts;
}

const std::vector<std::string>& octaveRadioTexts()
{
    static const std::vector<std::string> texts = {"-2", "-1", "0", "+1", "+2"};
    return texts;
}

} // namespace stochord
