/*
 * Handles a track's fixed-size description field and compares tracks. setDescription and
 * descriptionText share one limit of 50 bytes, which leaves the last of the 51 for the terminator.
 */
#include "model/Track.h"

#include <algorithm>
#include <cstring>

namespace stochord {

Track::Track()
{
    setDescription("Empty Track");
}

std::string Track::descriptionText() const
{
    const auto end = std::find(description.begin(), description.begin() + kMaxDescriptionLength, '\0');
    return std::string(description.begin(), end);
}

void Track::setDescription(std::string_view text)
{
    // Clearing first terminates a shorter text and removes the old one's tail; text must not view
    // this same field.
    description.fill('\0');
    const std::size_t n = std::min(text.size(), kMaxDescriptionLength);
    std::memcpy(description.data(), text.data(), n);
}

bool operator==(const Track& a, const Track& b)
{
    // Compares the texts, not the raw arrays, because bytes after the terminator may differ.
    return a.descriptionText() == b.descriptionText() && a.startMeasure == b.startMeasure &&
           a.endMeasure == b.endMeasure && a.patch == b.patch && a.channel == b.channel &&
           a.tempo == b.tempo && a.timeSigNumerator == b.timeSigNumerator &&
           a.timeSigDenominator == b.timeSigDenominator && a.octave == b.octave && a.volume == b.volume &&
           a.noteTable == b.noteTable && a.rhythmTable == b.rhythmTable;
}

} // namespace stochord
