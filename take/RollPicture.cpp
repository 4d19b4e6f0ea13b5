/*
 * Turns a song and one take of it into an SVG piano roll. The constructor settles the geometry
 * first: the tick scale, then the lanes stacked from the top, each with its key range, label and
 * used keys. writeSvg then only reads that state and appends markup to one string, lane by lane,
 * through writeGrid, writeKeyAxis and writeNotes, while svg collects the same output in memory.
 * Track i of the take belongs to lane i, and a take may have fewer tracks than the song.
 */
#include "take/RollPicture.h"

#include "model/PatchNames.h"
#include "model/Windows1252.h"
#include "take/NoteRaster.h"
#include "take/RollPalette.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace stochord {

namespace {

constexpr Rgb kBackground{250, 250, 250};
constexpr Rgb kRulerLine{200, 200, 200};
constexpr Rgb kText{40, 40, 40};
using roll_palette::kBarLine;
using roll_palette::kBeatLine;
using roll_palette::kBlackKey;
using roll_palette::kBlackKeyRow;
using roll_palette::kWhiteKey;
constexpr int kLeastMeasureSpacing = 40; // pixels between numbered measures
constexpr double kLeastBeatSpacing = 5;  // pixels between beat lines

bool isBlackKey(int key)
{
    const int pitch = key % 12;
    return pitch == 1 || pitch == 3 || pitch == 6 || pitch == 8 || pitch == 10;
}

std::string hex(Rgb colour)
{
    // Exactly enough for '#', six hex digits and the terminating zero.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.r, colour.g, colour.b);
    return text;
}

// As printf's "%.2f" in the C locale, whatever locale the program runs in,
// without its cost; trailing zeros dropped.
std::string number(double value)
{
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
    std::string out(text, written.ptr);
    // Two decimals are always written, so this loop stops at the point at the latest and cannot
    // eat zeros of the whole part: 12.50 becomes 12.5, and 100.00 becomes "100." and then 100.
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
    // On the drum channel the track's own patch is ignored and the drum patch names the lane.
    const unsigned patch = track.channel == kDrumChannel ? kDrumPatch : track.patch;
    std::string name(patchName(patch));
    // For a name of nothing but blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so
    // the whole string is erased. The description below relies on the same wrap.
    name.erase(name.find_last_not_of(' ') + 1); // some names are padded in the list
    std::string label = "ch " + std::to_string(track.channel) + "  " + name;
    std::string description = windows1252ToUtf8(track.descriptionText());
    // A description cut at 50 characters often ends in a blank; the label goes on after it.
    description.erase(description.find_last_not_of(' ') + 1);
    if (!description.empty())
        label += "  " + description;
    return label;
}

// The end covers whichever of song and take runs longer, and is at least 1 because the tick scale
// is found by dividing by it.
RollPicture::RollPicture(const SongState& song, const Take& take)
    : song_(song), take_(take), timeline_(song.tracks),
      endTick_(std::max({timeline_.endTick(), take.endTick(), 1u}))
{
    // One drum track is enough to give every lane the drum axis width, so that all lanes start at
    // the same x and share one ruler.
    bool drums = false;
    for (const Track& track : song.tracks.tracks())
        drums = drums || roll::isDrumTrack(track);
    plotLeft_ = kMargin + (drums ? kDrumAxisWidth : kKeyAxisWidth);
    // The last entry of measureStarts closes the last measure, hence one less. At 48 pixels each,
    // 10 measures would need 480 and are stretched to 640, 50 take 2400, and from 84 on the plot
    // stays at 4000 and measures get narrower.
    const std::size_t measures = timeline_.measureStarts().size() - 1;
    const double plotWidth = std::clamp(static_cast<double>(measures) * 48.0, 640.0, 4000.0);
    pixelsPerTick_ = plotWidth / endTick_;
    width_ = plotLeft_ + static_cast<int>(std::ceil(plotWidth)) + kMargin;

    int top = kHeaderHeight + kRulerHeight;
    for (std::size_t i = 0; i < song.tracks.count(); ++i) {
        const Track& track = song.tracks.at(i);
        const TakeTrack* notes = i < take.tracks.size() ? &take.tracks[i] : nullptr;
        const auto& span = timeline_.spans()[i];
        Lane lane{top,
                  xOf(span.startTick),
                  xOf(span.endTick),
                  roll::shownKeys(track, notes),
                  roll::isDrumTrack(track),
                  roll::beatTicks(track),
                  laneLabel(track),
                  std::vector<bool>(128, false)};
        // The same shift and cap at 127 as in roll::shownKeys, so the keys marked here lie within
        // the lane's range. Keys from the take are added because its notes may lie outside the
        // track's present table; writeKeyAxis names only marked drums.
        const int offset = 12 * track.octave + 12;
        for (const WeightEntry& entry : track.noteTable.entries())
            lane.used[static_cast<std::size_t>(std::min(entry.to + offset, 127))] = true;
        for (const TakeNote& note : notes != nullptr ? notes->notes : std::vector<TakeNote>{})
            lane.used[note.key] = true;
        // Each lane's height depends on its key range, so the next top is known only once this
        // lane is built. After the loop, top also gives the height of the picture.
        top = lane.bottom() + kLaneGap;
        lanes_.push_back(std::move(lane));
    }
    height_ = top + kMargin;
}

std::string RollPicture::headerText() const
{
    return "Stochord take " + std::to_string(take_.number) + ", --draws " + std::to_string(take_.draws) +
           ", " + std::string(songModeName(song_.mode)) + " mode";
}

void RollPicture::writeKeyAxis(std::string& out, std::size_t index) const
{
    const Lane& lane = lanes_[index];
    const int axisLeft = kMargin;
    const int axisWidth = plotLeft_ - kMargin - 2;
    // Drum names stand where they can be read: only the drums the track can
    // play are named, and a name is left out when it would run into the one above.
    double lastLabel = -1e9;
    // A keyboard: white keys the axis's width, black keys shorter over them.
    out += "<rect class=\"keyboard\" x=\"" + std::to_string(axisLeft) + "\" y=\"" +
           std::to_string(lane.notesTop()) + "\" width=\"" + std::to_string(axisWidth) + "\" height=\"" +
           std::to_string(lane.keys.rows() * kSemitone) + "\" fill=\"" + hex(kWhiteKey) + "\" stroke=\"" +
           hex(kRulerLine) + "\"/>\n";
    // Going from the highest key down makes y grow, which the distance test against lastLabel
    // relies on.
    for (int key = lane.keys.high; key >= lane.keys.low; --key) {
        const int y = lane.notesTop() + (lane.keys.high - key) * kSemitone;
        if (!lane.drums && isBlackKey(key)) {
            out += "<rect class=\"key\" x=\"" + std::to_string(axisLeft) + "\" y=\"" + std::to_string(y) +
                   "\" width=\"" + std::to_string(axisWidth * 11 / 20) + "\" height=\"" +
                   std::to_string(kSemitone) + "\" fill=\"" + hex(kBlackKey) + "\"/>\n";
        } else if (key % 12 == 0 || key % 12 == 5 || lane.drums) {
            // The line between E and F, B and C; on drums between every two rows.
            out += "<line x1=\"" + std::to_string(axisLeft) + "\" y1=\"" + std::to_string(y + kSemitone) +
                   "\" x2=\"" + std::to_string(axisLeft + axisWidth) + "\" y2=\"" +
                   std::to_string(y + kSemitone) + "\" stroke=\"" + hex(kRulerLine) + "\"/>\n";
        }
        const std::string label = roll::keyLabel(key, lane.drums);
        const double baseline = y + kSemitone - 0.5;
        // Baselines must be at least 9 pixels apart. lastLabel moves only when a label is written,
        // so a name left out does not push away the ones after it.
        if (label.empty() || baseline - lastLabel < 9 || (lane.drums && !lane.used[key]))
            continue;
        lastLabel = baseline;
        out += "<text class=\"key-label\" x=\"" + std::to_string(axisLeft + axisWidth - 2) + "\" y=\"" +
               number(baseline) + "\" text-anchor=\"end\" font-size=\"8\" fill=\"" + hex(kText) + "\">" +
               escaped(label) + "</text>\n";
    }
}

// Rows are written before lines because SVG paints later elements over earlier ones; the other way
// round, the shaded rows would cover the bars and beats.
void RollPicture::writeGrid(std::string& out, std::size_t index, unsigned barStep) const
{
    const Lane& lane = lanes_[index];
    const std::string laneId = std::to_string(index + 1);
    const std::string y1 = std::to_string(lane.notesTop());
    const std::string y2 = std::to_string(lane.bottom());
    // Black-key rows a shade darker, so a note's row can be followed across.
    if (!lane.drums) {
        for (int key = lane.keys.high; key >= lane.keys.low; --key) {
            if (!isBlackKey(key))
                continue;
            out += "<rect class=\"row\" x=\"" + std::to_string(plotLeft_) + "\" y=\"" +
                   std::to_string(lane.notesTop() + (lane.keys.high - key) * kSemitone) + "\" width=\"" +
                   std::to_string(width_ - kMargin - plotLeft_) + "\" height=\"" + std::to_string(kSemitone) +
                   "\" fill=\"" + hex(kBlackKeyRow) + "\"/>\n";
        }
    }
    // The least beat distance is turned from pixels into ticks: at 0.03 pixels per tick, 5 pixels
    // are about 167 ticks, so a 120-tick beat gets no lines.
    roll::gridLines(timeline_, index, lane.beat, 0, endTick_, kLeastBeatSpacing / pixelsPerTick_, barStep,
                    [&](std::uint32_t tick, bool bar) {
                        const std::string x = number(xOf(tick));
                        // The exact tick goes along as an attribute, since x is rounded to two
                        // decimals.
                        out += std::string("<line class=\"") + (bar ? "bar" : "beat") + "\" data-lane=\"" +
                               laneId + "\" data-tick=\"" + std::to_string(tick) + "\" x1=\"" + x +
                               "\" y1=\"" + y1 + "\" x2=\"" + x + "\" y2=\"" + y2 + "\" stroke=\"" +
                               hex(bar ? kBarLine : kBeatLine) + "\"/>\n";
                    });
}

void RollPicture::writeNotes(std::string& out, std::size_t index,
                             const std::function<void(std::string&)>& flush) const
{
    // A track the take does not hold still gets its lane, grid and label, but no notes.
    if (index >= take_.tracks.size())
        return;
    const Lane& lane = lanes_[index];
    const Rgb colour = trackColour(index);
    const std::string track = std::to_string(index + 1);
    const std::string fill = hex(colour);
    // Laid over black at 150 of 255, the outline is a darker shade of the fill: 31, 119, 180 gives
    // 18, 70, 106.
    const std::string outline = hex(blend(colour, {0, 0, 0}, 150));
    const std::string height = std::to_string(kSemitone);
    for (const TakeNote& note : take_.tracks[index].notes) {
        // The row lies inside the lane, because shownKeys counted the take's notes when the range
        // was chosen.
        const int y = lane.notesTop() + (lane.keys.high - note.key) * kSemitone;
        // A pixel of air after each note keeps repeated notes apart.
        const double width = note.lengthTicks * pixelsPerTick_;
        // The gap is taken only from notes wider than 2 pixels: 5.5 is drawn as 4.5, while 1.5
        // keeps its width instead of nearly vanishing.
        out += "<rect data-track=\"" + track + "\" data-key=\"" + std::to_string(note.key) +
               "\" data-tick=\"" + std::to_string(note.startTick) + "\" data-ticks=\"" +
               std::to_string(note.lengthTicks) + "\" x=\"" + number(xOf(note.startTick)) + "\" y=\"" +
               std::to_string(y) + "\" width=\"" + number(width > 2 ? width - 1 : width) + "\" height=\"" +
               height + "\" fill=\"" + fill + "\" stroke=\"" + outline + "\" stroke-width=\"0.8\"/>\n";
        // Called after each complete element, so a long track is handed on in pieces and a piece
        // never ends inside a tag, though it may end inside a lane's group.
        flush(out);
    }
}

std::string RollPicture::svg() const
{
    std::string whole;
    // A rough estimate per note that saves reallocations; the text may still grow past it.
    whole.reserve(4096 + take_.noteCount() * 200);
    writeSvg([&whole](std::string_view piece) {
        whole += piece;
        return true;
    });
    return whole;
}

// Returns false once the sink has refused a piece. The sink is not called again after that, but
// the remaining lanes are still built and thrown away.
bool RollPicture::writeSvg(const std::function<bool(std::string_view)>& sink) const
{
    // Handed on in pieces of about this size, so that memory holds one piece.
    constexpr std::size_t kPieceBytes = 256 * 1024;
    bool ok = true;
    std::string out;
    const auto flush = [&](std::string& text) {
        if (text.size() >= kPieceBytes) {
            ok = ok && sink(text);
            // Cleared even after a refusal, so memory stays bounded. The view given to the sink
            // points into this string, so the sink must use or copy it before returning.
            text.clear();
        }
    };
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width_) + "\" height=\"" +
           std::to_string(height_) + "\" viewBox=\"0 0 " + std::to_string(width_) + " " +
           std::to_string(height_) + "\" font-family=\"DejaVu Sans, sans-serif\" font-size=\"11\">\n";
    out += "<rect width=\"100%\" height=\"100%\" fill=\"" + hex(kBackground) + "\"/>\n";
    out += "<text x=\"" + std::to_string(kMargin) + "\" y=\"14\" fill=\"" + hex(kText) + "\">" +
           escaped(headerText()) + "</text>\n";

    const auto& starts = timeline_.measureStarts();
    // Based on the narrowest measure, so numbers keep their distance even where the metre changes.
    // With step 4 the ruler reads 1, 5, 9.
    const unsigned step =
        roll::measureStep(roll::narrowestMeasure(timeline_) * pixelsPerTick_, kLeastMeasureSpacing);
    out += "<g class=\"ruler\">\n";
    for (std::size_t m = 0; m + 1 < starts.size(); m += step) {
        const std::string x = number(xOf(starts[m]));
        out += "<line x1=\"" + x + "\" y1=\"" + std::to_string(kHeaderHeight + kRulerHeight - 6) +
               "\" x2=\"" + x + "\" y2=\"" + std::to_string(kHeaderHeight + kRulerHeight) + "\" stroke=\"" +
               hex(kText) + "\"/>";
        out += "<text class=\"measure\" x=\"" + number(xOf(starts[m]) + 3) + "\" y=\"" +
               std::to_string(kHeaderHeight + 14) + "\" fill=\"" + hex(kText) + "\">" +
               std::to_string(m + 1) + "</text>\n";
    }
    out += "</g>\n";

    // Bars are drawn at the ruler's step when measures are too narrow for every one.
    const unsigned barStep = roll::measureStep(roll::narrowestMeasure(timeline_) * pixelsPerTick_, 10);
    for (std::size_t i = 0; i < lanes_.size(); ++i) {
        const Lane& lane = lanes_[i];
        const Rgb colour = trackColour(i);
        // The order inside the group is the painting order: lane background, grid, translucent
        // span, key axis, label, and the notes on top.
        out += "<g class=\"lane\" data-lane=\"" + std::to_string(i + 1) + "\" data-low=\"" +
               std::to_string(lane.keys.low) + "\" data-high=\"" + std::to_string(lane.keys.high) + "\">\n";
        out += "<rect x=\"" + std::to_string(plotLeft_) + "\" y=\"" + std::to_string(lane.top) +
               "\" width=\"" + std::to_string(width_ - kMargin - plotLeft_) + "\" height=\"" +
               std::to_string(lane.bottom() - lane.top) + "\" fill=\"" + hex(roll_palette::kLaneRow) +
               "\"/>\n";
        writeGrid(out, i, barStep);
        out += "<rect class=\"span\" x=\"" + number(lane.spanLeft) + "\" y=\"" + std::to_string(lane.top) +
               "\" width=\"" + number(lane.spanRight - lane.spanLeft) + "\" height=\"" +
               std::to_string(lane.bottom() - lane.top) + "\" fill=\"" + hex(colour) +
               "\" fill-opacity=\"0.14\"/>\n";
        writeKeyAxis(out, i);
        out += "<text x=\"" + number(lane.spanLeft + 3) + "\" y=\"" + std::to_string(lane.top + 12) +
               "\" fill=\"" + hex(kText) + "\">" + escaped(lane.label) + "</text>\n";
        writeNotes(out, i, flush);
        out += "</g>\n";
        flush(out);
    }
    out += "</svg>\n";
    // The last piece is sent whatever its size, and its result counts too; after an earlier
    // refusal it is not offered.
    return ok && sink(out);
}

} // namespace stochord
