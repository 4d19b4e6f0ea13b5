#pragma once

#include "model/SongState.h"
#include "take/RollLayout.h"
#include "take/SongTimeline.h"
#include "take/Take.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace stochord {

// The piano roll of one take as a picture of its own, in the song view's
// layout: a measure ruler, and one lane per song track with its label, its
// span, a key axis at the left (a keyboard with C labels, or drum names on the
// drum channel), a grid of bars and beats in the track's metre, and its notes
// at one height per semitone in every lane. Written as SVG: every note one
// <rect> with data-track, data-key, data-tick and data-ticks, every grid
// line one <line> with class "bar" or "beat" and data-lane and data-tick, and
// every lane a group with data-lane, data-low and data-high, for scripts.
class RollPicture {
public:
    RollPicture(const SongState& song, const Take& take);

    int width() const { return width_; }
    int height() const { return height_; }

    std::string svg() const;
    // The same text handed to `sink` piece by piece, so that memory holds one
    // piece, not the picture; false as soon as `sink` returns false.
    bool writeSvg(const std::function<bool(std::string_view)>& sink) const;

    static constexpr int kRulerHeight = 22;
    static constexpr int kHeaderHeight = 20;
    static constexpr int kLabelHeight = 16; // the label strip at the top of each lane
    static constexpr int kSemitone = 7;     // pixels per key row, in every lane
    static constexpr int kLaneGap = 6;
    static constexpr int kMargin = 8;
    static constexpr int kKeyAxisWidth = 40;
    static constexpr int kDrumAxisWidth = 118; // room for "Acoustic Bass Drum"

private:
    struct Lane {
        int top = 0;
        double spanLeft = 0;
        double spanRight = 0;
        KeyRange keys;
        bool drums = false;
        std::uint32_t beat = 120;
        std::string label;      // UTF-8
        std::vector<bool> used; // by MIDI key: in the track's table or the take
        int notesTop() const { return top + kLabelHeight; }
        int bottom() const { return notesTop() + keys.rows() * kSemitone; }
    };

    double xOf(double tick) const { return plotLeft_ + tick * pixelsPerTick_; }
    std::string headerText() const;
    void writeKeyAxis(std::string& out, std::size_t lane) const;
    void writeGrid(std::string& out, std::size_t lane, unsigned barStep) const;
    void writeNotes(std::string& out, std::size_t lane, const std::function<void(std::string&)>& flush) const;

    const SongState& song_;
    const Take& take_;
    SongTimeline timeline_;
    std::uint32_t endTick_ = 0;
    double pixelsPerTick_ = 1;
    int plotLeft_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::vector<Lane> lanes_;
};

// "ch 1  Acoustic Grand Piano  Melody": how a lane names its track.
std::string laneLabel(const Track& track);

} // namespace stochord
