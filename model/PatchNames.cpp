/*
 * Names the patches for display, for a screen reader and for type-to-select. An entry's index in
 * the table is its patch number, with the drum entry last, so entries must not be reordered. The
 * spoken form is derived from the displayed one word by word, while the search compares against
 * the displayed form.
 */
#include "model/PatchNames.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace stochord {

// The program's own short forms of the General MIDI programs; the trailing
// blanks belong to the names and are shown as they are.
const std::array<std::string_view, kPatchCount> PatchNames = {
    "Acoust Grand Piano",
    "Bright Acoust Piano",
    "Elec Grand Piano",
    "Honky-tonk Piano",
    "Rhodes Piano",
    "Chorused Piano",
    "Harpsichord",
    "Clavinet",
    "Celesta ",
    "Glockenspiel",
    "Music Box   ",
    "Vibraphone  ",
    "Marimba    ",
    "Xylophone   ",
    "Tubular Bells",
    "Dulcimer",
    "Hammond Organ",
    "Percussive Organ",
    "Rock Organ",
    "Church Organ",
    "Reed Organ   ",
    "Accordion   ",
    "Harmonica    ",
    "Tango Accordion",
    "Ac Guitar (nylon)",
    "Ac Guitar (steel)",
    "Elec Guitar (jazz) ",
    "Elec Guitar (clean)",
    "Elec Guitar (muted)",
    "Overdriven Guitar ",
    "Distortion Guitar",
    "Guitar Harmonics",
    "Acoustic Bass  ",
    "Elec Bass (finger)",
    "Elec Bass (pick)",
    "Fretless Bass   ",
    "Slap Bass 1     ",
    "Slap Bass 2     ",
    "Synth Bass 1    ",
    "Synth Bass 2    ",
    "Violin          ",
    "Viola           ",
    "Cello           ",
    "Contrabass      ",
    "Tremolo Strings",
    "Pizzicato Strings",
    "Orchestral Harp",
    "Timpani     ",
    "String Ensemble 1",
    "String Ensemble 2",
    "SynthStrings 1  ",
    "SynthStrings 2  ",
    "Choir Aahs      ",
    "Voice Oohs      ",
    "Synth Voice     ",
    "Orchestra Hit   ",
    "Trumpet         ",
    "Trombone        ",
    "Tuba            ",
    "Muted Trumpet   ",
    "French Horn     ",
    "Brass Section   ",
    "Synth Brass 1   ",
    "Synth Brass 2   ",
    "Soprano Sax    ",
    "Alto Sax       ",
    "Tenor Sax",
    "Baritone Sax   ",
    "Oboe           ",
    "English Horn   ",
    "Bassoon",
    "Clarinet",
    "Piccolo ",
    "Flute    ",
    "Recorder  ",
    "Pan Flute ",
    "Blown Bottle",
    "Shakuhachi  ",
    "Whistle      ",
    "Ocarina       ",
    "Lead 1 (square)",
    "Lead 2 (sawtooth)",
    "Lead 3 (calliope)",
    "Lead 4 (chiff)  ",
    "Lead 5 (charang)",
    "Lead 6 (voice)",
    "Lead 7 (fifths)",
    "Lead 8 (bass+lead)",
    "Pad 1 (new age)",
    "Pad 2 (warm)    ",
    "Pad 3 (polysynth)",
    "Pad 4 (choir)   ",
    "Pad 5 (bowed)   ",
    "Pad 6 (metallic) ",
    "Pad 7 (halo)",
    "Pad 8 (sweep)",
    "FX 1 (rain)   ",
    "FX 2 (soundtrack)",
    "FX 3 (crystal)",
    "FX 4 (atmosphere)",
    "FX 5 (brightness)",
    "FX 6 (goblins)",
    "FX 7 (echoes) ",
    "FX 8 (sci-fi)",
    "Sitar      ",
    "Banjo      ",
    "Shamisen   ",
    "Koto      ",
    "Kalimba    ",
    "Bagpipe    ",
    "Fiddle     ",
    "Shanai     ",
    "Tinkle Bell",
    "Agogo      ",
    "Steel Drums",
    "Woodblock  ",
    "Taiko Drum ",
    "Melodic Tom",
    "Synth Drum",
    "Reverse Cymbal",
    "Guitar Fret Noise",
    "Breath Noise",
    "Seashore",
    "Bird Tweet",
    "Telephone Ring",
    "Helicopter",
    "Applause",
    "Gunshot",
    "Drums",
};

std::string_view patchName(unsigned patch)
{
    // Names 0..127 are the programs and 128 is "Drums"; the check keeps any larger number from
    // reading past the table.
    return patch < kPatchCount ? PatchNames[patch] : std::string_view{};
}

// Splits the name at its blanks, swaps each shortened word for its whole form and joins the words
// again with single blanks. "SynthStrings 1  " becomes "Synth Strings 1".
std::string spokenPatchName(unsigned patch)
{
    // The list shortens words to fit its column; these are all it shortens.
    static constexpr std::pair<std::string_view, std::string_view> kWhole[] = {
        {"Acoust", "Acoustic"}, {"Ac", "Acoustic"}, {"Elec", "Electric"}, {"SynthStrings", "Synth Strings"}};
    const std::string_view name = patchName(patch);
    std::string spoken;
    std::size_t at = 0;
    while (at < name.size()) {
        // At the last word find gives npos, which min turns into the name's length; the step past
        // it below then ends the loop.
        const std::size_t end = std::min(name.find(' ', at), name.size());
        std::string_view word = name.substr(at, end - at);
        // Whole words are compared, so "Ac" changes in "Ac Guitar (nylon)" but "Accordion" is left
        // alone. No whole form equals a shortened one, so the order of the pairs does not matter.
        for (const auto& [shortened, whole] : kWhole)
            if (word == shortened)
                word = whole;
        // Blanks in a row, as at the end of "Music Box   ", give empty words; skipping them keeps
        // stray blanks out of the result.
        if (!word.empty()) {
            if (!spoken.empty())
                spoken += ' ';
            spoken += word;
        }
        at = end + 1;
    }
    return spoken;
}

// Goes through the table in patch order, so the lowest number wins: "ac" gives 0 ("Acoust Grand
// Piano") and "acc" gives 21 ("Accordion"). The short forms are what counts, so "acoustic" passes
// over patch 0 and gives 32 ("Acoustic Bass"). Empty text matches at once and gives 0.
std::optional<unsigned> patchByPrefix(std::string_view text)
{
    // The cast matters because tolower is undefined for a negative char value.
    const auto lower = [](char ch) { return std::tolower(static_cast<unsigned char>(ch)); };
    for (unsigned patch = 0; patch < kPatchCount; ++patch) {
        const std::string_view name = PatchNames[patch];
        // A name shorter than the text cannot begin with it; leaving it out here also keeps
        // name[i] below within bounds.
        if (name.size() < text.size())
            continue;
        bool match = true;
        for (std::size_t i = 0; i < text.size() && match; ++i)
            match = lower(name[i]) == lower(text[i]);
        if (match)
            return patch;
    }
    return std::nullopt;
}

} // namespace stochord
