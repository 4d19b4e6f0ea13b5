#pragma once

#include "model/SongState.h"
#include "take/NoteRaster.h"
#include "take/PixelCanvas.h"
#include "take/SongTimeline.h"
#include "take/Take.h"

#include <string>
#include <vector>

namespace stochord {

// The piano roll of one take as a picture of its own: a measure ruler, one
// lane per song track with its span, its label and its notes. The same
// geometry becomes SVG (every note one <rect> with data-track, data-key,
// data-tick and data-ticks for scripts) or pixels (for PNG, the words in a
// tiny font of its own).
class RollPicture {
public:
    RollPicture(const SongState& song, const Take& take);

    int width() const { return width_; }
    int height() const { return height_; }

    std::string svg() const;
    PixelCanvas raster() const;

    static constexpr int kRulerHeight = 22;
    static constexpr int kHeaderHeight = 20;
    static constexpr int kLaneHeight = 56;
    static constexpr int kLaneGap = 4;
    static constexpr int kMargin = 8;

private:
    struct Lane {
        int top = 0;
        double spanLeft = 0;
        double spanRight = 0;
        KeyRange keys;
        std::string label; // UTF-8
    };

    double xOf(std::uint32_t tick) const { return kMargin + tick * pixelsPerTick_; }
    NotePlacement placementOf(const Lane& lane) const;
    std::vector<unsigned> rulerMeasures() const;
    std::string headerText() const;

    const SongState& song_;
    const Take& take_;
    SongTimeline timeline_;
    std::uint32_t endTick_ = 0;
    double pixelsPerTick_ = 1;
    int width_ = 0;
    int height_ = 0;
    std::vector<Lane> lanes_;
};

// "ch 1  Acoustic Grand Piano  Melody": how a lane names its track.
std::string laneLabel(const Track& track);

} // namespace stochord
