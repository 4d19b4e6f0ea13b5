#include "take/RollPicture.h"

#include "model/PatchNames.h"
#include "model/Windows1252.h"
#include "take/TinyFont.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace stochord {

namespace {

constexpr Rgb kBackground{250, 250, 250};
constexpr Rgb kLaneBackground{236, 236, 236};
constexpr Rgb kRulerLine{200, 200, 200};
constexpr Rgb kText{40, 40, 40};
constexpr int kLeastMeasureSpacing = 40; // pixels between numbered measures

std::string hex(Rgb colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.r, colour.g, colour.b);
    return text;
}

std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string out = text;
    while (out.back() == '0')
        out.pop_back();
    if (out.back() == '.')
        out.pop_back();
    return out;
}

std::string escaped(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            // Control characters are not allowed in XML 1.0 text.
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t')
                out += c;
        }
    }
    return out;
}

} // namespace

std::string laneLabel(const Track& track)
{
    const unsigned patch = track.channel == kDrumChannel ? kDrumPatch : track.patch;
    std::string name(patchName(patch));
    name.erase(name.find_last_not_of(' ') + 1); // some names are padded in the list
    std::string label = "ch " + std::to_string(track.channel) + "  " + name;
    const std::string description = windows1252ToUtf8(track.descriptionText());
    if (!description.empty())
        label += "  " + description;
    return label;
}

RollPicture::RollPicture(const SongState& song, const Take& take)
    : song_(song), take_(take), timeline_(song.tracks),
      endTick_(std::max({timeline_.endTick(), take.endTick(), 1u}))
{
    const std::size_t measures = timeline_.measureStarts().size() - 1;
    const double plotWidth = std::clamp(static_cast<double>(measures) * 48.0, 640.0, 4000.0);
    pixelsPerTick_ = plotWidth / endTick_;
    width_ = static_cast<int>(std::ceil(plotWidth)) + 2 * kMargin;

    int top = kHeaderHeight + kRulerHeight;
    for (std::size_t i = 0; i < song.tracks.count(); ++i) {
        const Track& track = song.tracks.at(i);
        const TakeTrack* notes = i < take.tracks.size() ? &take.tracks[i] : nullptr;
        const auto& span = timeline_.spans()[i];
        lanes_.push_back(
            {top, xOf(span.startTick), xOf(span.endTick), laneKeys(track, notes), laneLabel(track)});
        top += kLaneHeight + kLaneGap;
    }
    height_ = top + kMargin;
}

NotePlacement RollPicture::placementOf(const Lane& lane) const
{
    NotePlacement at;
    at.left = kMargin;
    at.firstTick = 0;
    at.pixelsPerTick = pixelsPerTick_;
    at.top = lane.top + 16; // below the label
    at.height = kLaneHeight - 18;
    at.keys = lane.keys;
    at.clipLeft = 0;
    at.clipRight = width_;
    return at;
}

std::vector<unsigned> RollPicture::rulerMeasures() const
{
    const auto& starts = timeline_.measureStarts();
    std::vector<unsigned> measures;
    double lastX = -1e9;
    for (std::size_t m = 0; m + 1 < starts.size(); ++m) {
        const double x = xOf(starts[m]);
        if (x - lastX >= kLeastMeasureSpacing) {
            measures.push_back(static_cast<unsigned>(m + 1));
            lastX = x;
        }
    }
    return measures;
}

std::string RollPicture::headerText() const
{
    return "Stochord take " + std::to_string(take_.number) + ", --draws " + std::to_string(take_.draws) +
           ", " + std::string(songModeName(song_.mode)) + " mode";
}

std::string RollPicture::svg() const
{
    std::string out;
    out.reserve(512 + take_.noteCount() * 140);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width_) + "\" height=\"" +
           std::to_string(height_) + "\" viewBox=\"0 0 " + std::to_string(width_) + " " +
           std::to_string(height_) + "\" font-family=\"sans-serif\" font-size=\"11\">\n";
    out += "<rect width=\"100%\" height=\"100%\" fill=\"" + hex(kBackground) + "\"/>\n";
    out += "<text x=\"" + std::to_string(kMargin) + "\" y=\"14\" fill=\"" + hex(kText) + "\">" +
           escaped(headerText()) + "</text>\n";

    out += "<g class=\"lanes\">\n";
    for (std::size_t i = 0; i < lanes_.size(); ++i) {
        const Lane& lane = lanes_[i];
        const Rgb colour = trackColour(i);
        out += "<rect x=\"" + std::to_string(kMargin) + "\" y=\"" + std::to_string(lane.top) + "\" width=\"" +
               std::to_string(width_ - 2 * kMargin) + "\" height=\"" + std::to_string(kLaneHeight) +
               "\" fill=\"" + hex(kLaneBackground) + "\"/>\n";
        out += "<rect class=\"span\" x=\"" + number(lane.spanLeft) + "\" y=\"" + std::to_string(lane.top) +
               "\" width=\"" + number(lane.spanRight - lane.spanLeft) + "\" height=\"" +
               std::to_string(kLaneHeight) + "\" fill=\"" + hex(colour) + "\" fill-opacity=\"0.18\"/>\n";
    }
    out += "</g>\n";
    const auto& starts = timeline_.measureStarts();
    out += "<g class=\"ruler\">\n";
    for (const unsigned m : rulerMeasures()) {
        const std::string x = number(xOf(starts[m - 1]));
        out += "<line x1=\"" + x + "\" y1=\"" + std::to_string(kHeaderHeight + 4) + "\" x2=\"" + x +
               "\" y2=\"" + std::to_string(height_ - kMargin) + "\" stroke=\"" + hex(kRulerLine) + "\"/>";
        out += "<text x=\"" + number(xOf(starts[m - 1]) + 2) + "\" y=\"" +
               std::to_string(kHeaderHeight + 14) + "\" fill=\"" + hex(kText) + "\">" + std::to_string(m) +
               "</text>\n";
    }
    out += "</g>\n";

    for (std::size_t i = 0; i < lanes_.size(); ++i) {
        const Lane& lane = lanes_[i];
        const Rgb colour = trackColour(i);
        out += "<g class=\"lane\">\n";
        out += "<text x=\"" + number(lane.spanLeft + 3) + "\" y=\"" + std::to_string(lane.top + 12) +
               "\" fill=\"" + hex(kText) + "\">" + escaped(lane.label) + "</text>\n";
        if (i < take_.tracks.size()) {
            const NotePlacement at = placementOf(lane);
            const double rowHeight = static_cast<double>(at.height) / at.keys.rows();
            const std::string track = std::to_string(i + 1);
            const std::string fill = hex(colour);
            for (const TakeNote& note : take_.tracks[i].notes) {
                const double y = at.top + (at.keys.high - note.key) * rowHeight;
                out += "<rect data-track=\"" + track + "\" data-key=\"" + std::to_string(note.key) +
                       "\" data-tick=\"" + std::to_string(note.startTick) + "\" data-ticks=\"" +
                       std::to_string(note.lengthTicks) + "\" x=\"" + number(xOf(note.startTick)) +
                       "\" y=\"" + number(y) + "\" width=\"" + number(note.lengthTicks * pixelsPerTick_) +
                       "\" height=\"" + number(std::max(rowHeight, 1.0)) + "\" fill=\"" + fill + "\"/>\n";
            }
        }
        out += "</g>\n";
    }
    out += "</svg>\n";
    return out;
}

PixelCanvas RollPicture::raster() const
{
    PixelCanvas canvas(width_, height_, kBackground);
    for (std::size_t i = 0; i < lanes_.size(); ++i) {
        const Lane& lane = lanes_[i];
        canvas.fill(kMargin, lane.top, width_ - kMargin, lane.top + kLaneHeight, kLaneBackground);
        canvas.fill(static_cast<int>(lane.spanLeft), lane.top, static_cast<int>(std::ceil(lane.spanRight)),
                    lane.top + kLaneHeight, trackColour(i), 46);
    }
    const auto& starts = timeline_.measureStarts();
    for (const unsigned m : rulerMeasures()) {
        const int x = static_cast<int>(std::floor(xOf(starts[m - 1])));
        canvas.fill(x, kHeaderHeight + 4, x + 1, height_ - kMargin, kRulerLine);
    }
    for (std::size_t i = 0; i < lanes_.size() && i < take_.tracks.size(); ++i)
        rasterNotes(canvas, take_.tracks[i].notes, placementOf(lanes_[i]), trackColour(i));

    // The words in the tiny font, twice its size: 6 x 10 pixels a letter.
    constexpr int kScale = 2;
    TinyFont::draw(canvas, kMargin, 5, headerText(), kText, kScale);
    for (const unsigned m : rulerMeasures())
        TinyFont::draw(canvas, static_cast<int>(std::floor(xOf(starts[m - 1]))) + 3, kHeaderHeight + 6,
                       std::to_string(m), kText, kScale);
    for (const Lane& lane : lanes_)
        TinyFont::draw(canvas, static_cast<int>(lane.spanLeft) + 3, lane.top + 3, lane.label, kText, kScale,
                       static_cast<int>(lane.spanRight) - 2);
    return canvas;
}

} // namespace stochord
