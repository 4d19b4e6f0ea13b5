/*
 * Keeps the counts of sounding notes in step with the events sent, and answers whether any are
 * left.
 */
#include "midi/SoundingNotes.h"

#include <algorithm>

namespace stochord {

void SoundingNotes::sent(const TimedMidiEvent& event)
{
    // A first byte of 0x91 splits into channel 1 and kind 0x90.
    const int channel = event.bytes[0] & 0x0F;
    const int kind = event.bytes[0] & 0xF0;
    used_.set(static_cast<std::size_t>(channel));
    const int key = event.bytes[1] & 0x7F;
    std::uint8_t& count = on_[channel][key];
    const bool noteOn = kind == 0x90 && event.bytes[2] > 0;
    const bool noteOff = kind == 0x80 || (kind == 0x90 && event.bytes[2] == 0);
    // Stops at 255, since wrapping to 0 would make sounding notes look ended.
    if (noteOn && count < 255)
        ++count;
    else if (noteOff && count > 0)
        --count;
    if (kind == 0xB0 && (event.bytes[1] == kAllNotesOff || event.bytes[1] == 120))
        on_[channel].fill(0);
}

bool SoundingNotes::anySounding() const
{
    return std::any_of(on_.begin(), on_.end(), [](const auto& keys) {
        return std::any_of(keys.begin(), keys.end(), [](std::uint8_t n) { return n > 0; });
    });
}

void SoundingNotes::clear()
{
    for (auto& keys : on_)
        keys.fill(0);
    // Unlike silence(), this also forgets which channels were used.
    used_.reset();
}

} // namespace stochord
