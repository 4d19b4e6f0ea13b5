#pragma once

#include "model/Track.h"
#include "take/PixelCanvas.h"
#include "take/Take.h"

#include <cstdint>
#include <vector>

namespace stochord {

// The MIDI keys a lane spans: every key the track's tables can give at its
// octave and every key the take holds, lowest to highest.
struct KeyRange {
    int low = 60;
    int high = 60;
    int rows() const { return high - low + 1; }
};
KeyRange laneKeys(const Track& track, const TakeTrack* take);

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

// Draws the notes (sorted by start, as a take holds them) that fall inside
// the clip, and nothing else: the first visible note is found by binary
// search, and notes narrower than a pixel are merged per pixel column into one
// bar from their lowest to their highest key, so the work follows the pixels
// drawn rather than the notes held.
void rasterNotes(PixelCanvas& canvas, const std::vector<TakeNote>& notes, const NotePlacement& placement,
                 Rgb colour);

} // namespace stochord
