/*
 * Holds the one setting for how octaves are numbered, and converts it to and from its
 * two-character word. Key names pick it up through octaveNumberOf, so a change shows in names made
 * afterwards.
 */
#include "model/OctaveNaming.h"

#include <atomic>

namespace stochord {

namespace {

// Set from the GUI thread or a command's start; read anywhere.
std::atomic<OctaveNaming> current{OctaveNaming::C5};

} // namespace

OctaveNaming octaveNaming()
{
    // Relaxed order is enough: the value stands alone and announces no other data.
    return current.load(std::memory_order_relaxed);
}

void setOctaveNaming(OctaveNaming naming)
{
    current.store(naming, std::memory_order_relaxed);
}

int octaveNumberOf(unsigned midiKey)
{
    const int shift = octaveNaming() == OctaveNaming::C5 ? 0 : octaveNaming() == OctaveNaming::C4 ? -1 : -2;
    // MIDI 60 gives 5, 4 or 3. The cast comes before the shift, as key 0 must be able to give -1
    // or -2.
    return static_cast<int>(midiKey / 12) + shift;
}

std::optional<OctaveNaming> octaveNamingFromWord(std::string_view word)
{
    if (word.size() != 2 || (word[0] != 'c' && word[0] != 'C'))
        return std::nullopt;
    switch (word[1]) {
    case '5':
        return OctaveNaming::C5;
    case '4':
        return OctaveNaming::C4;
    case '3':
        return OctaveNaming::C3;
    default:
        return std::nullopt;
    }
}

std::string_view octaveNamingWord(OctaveNaming naming)
{
    switch (naming) {
    case OctaveNaming::C4:
        return "C4";
    case OctaveNaming::C3:
        return "C3";
    case OctaveNaming::C5:
        break;
    }
    return "C5";
}

} // namespace stochord
