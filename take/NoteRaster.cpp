#include "take/NoteRaster.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace stochord {

KeyRange laneKeys(const Track& track, const TakeTrack* take)
{
    int low = 128;
    int high = -1;
    const int offset = 12 * track.octave + 12;
    for (const WeightEntry& entry : track.noteTable.entries()) {
        const int key = std::min(entry.to + offset, 127);
        low = std::min(low, key);
        high = std::max(high, key);
    }
    if (take != nullptr) {
        for (const TakeNote& note : take->notes) {
            low = std::min<int>(low, note.key);
            high = std::max<int>(high, note.key);
        }
    }
    if (high < 0)
        return {};
    return {low, high};
}

Rgb trackColour(std::size_t index)
{
    // Distinct on white and on each other; no red, which the playhead uses.
    static constexpr std::array<Rgb, 12> kColours{{
        {31, 119, 180},
        {255, 127, 14},
        {44, 160, 44},
        {148, 103, 189},
        {140, 86, 75},
        {227, 119, 194},
        {127, 127, 127},
        {188, 189, 34},
        {23, 190, 207},
        {57, 59, 121},
        {99, 121, 57},
        {140, 109, 49},
    }};
    return kColours[index % kColours.size()];
}

void rasterNotes(PixelCanvas& canvas, const std::vector<TakeNote>& notes, const NotePlacement& at, Rgb colour)
{
    if (notes.empty() || at.pixelsPerTick <= 0 || at.clipRight <= at.clipLeft)
        return;
    const int rows = at.keys.rows();
    const double rowHeight = static_cast<double>(at.height) / rows;
    const auto rowTop = [&](int key) {
        return at.top + static_cast<int>(std::floor((at.keys.high - key) * rowHeight));
    };
    const auto rowBottom = [&](int key) {
        return std::max(rowTop(key) + 1,
                        at.top + static_cast<int>(std::floor((at.keys.high - key + 1) * rowHeight)));
    };
    const auto xOf = [&](double tick) { return at.left + (tick - at.firstTick) * at.pixelsPerTick; };

    // The first tick inside the clip; notes ending before it are not looked at.
    const double clipTick = at.firstTick + (at.clipLeft - at.left) / at.pixelsPerTick;
    const double endTick = at.firstTick + (at.clipRight - at.left) / at.pixelsPerTick;
    auto it = std::lower_bound(notes.begin(), notes.end(), clipTick,
                               [](const TakeNote& note, double tick) { return note.startTick < tick; });
    // Notes of a track follow one another, so only the one before can reach in.
    if (it != notes.begin())
        --it;

    // Notes shorter than this are under two pixels wide: they merge per column.
    const double narrowTicks = 2.0 / at.pixelsPerTick;
    while (it != notes.end() && it->startTick < endTick) {
        const double x0 = xOf(it->startTick);
        const double x1 = xOf(static_cast<double>(it->startTick) + it->lengthTicks);
        if (x1 <= at.clipLeft) {
            ++it;
            continue;
        }
        const int left = std::max(static_cast<int>(std::floor(x0)), at.clipLeft);
        if (it->lengthTicks < narrowTicks) {
            // Every narrow note that starts in this pixel column joins one bar
            // from the lowest key to the highest; only integers in the loop.
            const double nextColumnTick = at.firstTick + (left + 1 - at.left) / at.pixelsPerTick;
            int low = it->key;
            int high = it->key;
            for (++it; it != notes.end() && it->startTick < nextColumnTick && it->lengthTicks < narrowTicks;
                 ++it) {
                low = std::min<int>(low, it->key);
                high = std::max<int>(high, it->key);
            }
            if (left < at.clipRight)
                canvas.fill(left, rowTop(high), left + 1, rowBottom(low), colour);
            continue;
        }
        // One pixel of gap at the end shows where a note stops and the next begins.
        const int inked = std::min(static_cast<int>(std::floor(x1)) - 1, at.clipRight);
        canvas.fill(left, rowTop(it->key), inked, rowBottom(it->key), colour);
        ++it;
    }
}

} // namespace stochord
