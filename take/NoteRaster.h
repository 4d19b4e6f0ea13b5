#pragma once

#include "model/Track.h"
#include "take/Rgb.h"
#include "take/RollLayout.h"
#include "take/Take.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace stochord {

// One colour per track, repeating after a dozen.
Rgb trackColour(std::size_t index);

// Where a lane's notes go on a canvas: x = left + (tick - firstTick) * pixelsPerTick,
// pitch upwards inside [top, top + height).
struct NotePlacement {
    double left = 0;
    std::uint32_t firstTick = 0;
    double pixelsPerTick = 1;
    int top = 0;
    int height = 1;
    KeyRange keys;
    int clipLeft = 0; // only pixels in [clipLeft, clipRight) are drawn
    int clipRight = 0;
};

// Where the notes (sorted by start, as a take holds them) that fall inside
// the clip are marked, each handed to `mark(x0, y0, x1, y1)` (pixels [x0, x1)
// x [y0, y1)): the first visible note is found by binary search, and notes
// narrower than a pixel are merged per pixel column into one bar from their
// lowest to their highest key, so the work follows the pixels drawn rather
// than the notes held.
template <class Mark>
void placeNotes(const std::vector<TakeNote>& notes, const NotePlacement& at, Mark&& mark)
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
                mark(left, rowTop(high), left + 1, rowBottom(low));
            continue;
        }
        // One pixel of gap at the end shows where a note stops and the next begins.
        const int inked = std::min(static_cast<int>(std::floor(x1)) - 1, at.clipRight);
        mark(left, rowTop(it->key), inked, rowBottom(it->key));
        ++it;
    }
}

} // namespace stochord
