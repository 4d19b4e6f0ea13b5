/*
 * Folds the notes of all tracks into one figure, which is 0 for a take without notes.
 */
#include "take/Take.h"

#include <algorithm>

namespace stochord {

std::uint32_t Take::endTick() const
{
    // Notes are sorted by start, but an early long note can outlast the later ones, so every end
    // is compared.
    std::uint32_t end = 0;
    for (const TakeTrack& track : tracks) {
        for (const TakeNote& note : track.notes)
            end = std::max(end, note.startTick + note.lengthTicks);
    }
    return end;
}

std::size_t Take::noteCount() const
{
    std::size_t count = 0;
    for (const TakeTrack& track : tracks)
        count += track.notes.size();
    return count;
}

} // namespace stochord
