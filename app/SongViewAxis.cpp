// The song view's key axes (a keyboard with C labels, or drum names on the
// drum channel) and each lane's label strip with its buttons.
#include "app/SongView.h"

#include "model/PercussionNames.h"
#include "take/NoteRaster.h"
#include "take/RollPalette.h"
#include "take/RollPicture.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace stochord {

namespace {

const QColor kStrip(226, 226, 226);
const QColor kWhiteKey(roll_palette::kWhiteKey.r, roll_palette::kWhiteKey.g, roll_palette::kWhiteKey.b);
const QColor kBlackKey(roll_palette::kBlackKey.r, roll_palette::kBlackKey.g, roll_palette::kBlackKey.b);
const QColor kKeyEdge(190, 190, 190);
const QColor kAxisText(50, 50, 50);
const QColor kButtonFace(246, 246, 246);
constexpr double kBlackKeyLength = 0.55; // of the axis width

// Key 0 is a C, so the remainder by 12 is the place in the octave: key 61 leaves 1, C sharp.
bool isBlackKey(int key)
{
    const int pitch = key % 12;
    return pitch == 1 || pitch == 3 || pitch == 6 || pitch == 8 || pitch == 10;
}

QColor qColour(Rgb colour)
{
    return QColor(colour.r, colour.g, colour.b);
}

} // namespace

void SongView::paintAxes(QPainter& painter)
{
    painter.save();
    // A lane scrolled halfway past an edge would otherwise draw over what lies above or below the
    // lanes. The extra 1 takes in the pixel column at plotRight().
    painter.setClipRect(QRect(0, lanesTop(), plotRight() + 1, lanesHeight()));
    for (std::size_t i = 0; i < lanes_.size(); ++i) {
        const QRect lane = LaneRect(i);
        if (lane.bottom() < lanesTop() || lane.top() > lanesBottom())
            continue;
        paintKeyAxis(painter, i);
    }
    // The strips come after the axes because the selection frame runs round the whole lane, and
    // the white fill of the axis would cover its left side.
    paintLabels(painter);
    painter.restore();
}

void SongView::paintKeyAxis(QPainter& painter, std::size_t track)
{
    const QRect axis = KeyAxisRect(track);
    const KeyRange keys = LaneKeys(track);
    const bool drums = roll::isDrumTrack(song_.tracks.at(track));
    painter.fillRect(axis, kWhiteKey);
    painter.setFont(keyLabelFont());
    for (int key = keys.high; key >= keys.low; --key) {
        const double y = YOfKey(track, key);
        if (y + semitone_ < axis.top() - 1 || y > axis.bottom() + 1)
            continue;
        const QRectF row(axis.left(), y, axis.width(), semitone_);
        if (!drums && isBlackKey(key)) {
            painter.fillRect(QRectF(row.left(), row.top(), row.width() * kBlackKeyLength, row.height()),
                             kBlackKey);
        } else if (drums ? semitone_ >= 4 : key % 12 == 0 || key % 12 == 5) {
            // Between B and C, E and F; on drums between every two kit pieces.
            painter.setPen(kKeyEdge);
            // Lower keys lie further down, so the bottom of row 60 (C) is its border with 59 (B).
            // Drum rows under 4 pixels high get no lines.
            painter.drawLine(QPointF(row.left(), row.bottom()), QPointF(row.right(), row.bottom()));
        }
    }
    painter.setPen(kAxisText);
    for (const KeyLabel& label : KeyLabels(track))
        painter.drawText(label.place, Qt::AlignRight | Qt::AlignVCenter, label.text);
    painter.setPen(kKeyEdge);
    // An outline one pixel wide reaches one pixel past the rect's width and height, so the rect is
    // made smaller by that much to stay within the axis.
    painter.drawRect(axis.adjusted(0, 0, -1, -1));
    painter.setFont(font());
}

// Shared by the painting and by KeyLabels' measuring, which must agree or names would be cut
// wrongly. Rows of 5 pixels give size 9, rows of 7 give 10 (10.5 cut down), rows of 8 or more give
// 11.
QFont SongView::keyLabelFont() const
{
    QFont small = font();
    small.setPixelSize(std::clamp(static_cast<int>(semitone_ * 1.5), 9, 11));
    return small;
}

std::vector<SongView::KeyLabel> SongView::KeyLabels(std::size_t track) const
{
    std::vector<KeyLabel> labels;
    const QRect axis = KeyAxisRect(track);
    if (axis.isNull() || track >= usedKeys_.size())
        return labels;
    const KeyRange keys = LaneKeys(track);
    const bool drums = roll::isDrumTrack(song_.tracks.at(track));
    const QFontMetrics metrics(keyLabelFont());
    const int textHeight = metrics.height();
    const auto& used = usedKeys_[track];
    // Only the part of the axis in sight: a name under the ruler or the
    // scroll bar is not read.
    const double top = std::max(axis.top(), lanesTop());
    const double bottom = std::min(axis.bottom() + 1, lanesBottom());
    const auto rowInSight = [&](int key) {
        const double y = YOfKey(track, key);
        return y >= top - 0.5 && y + semitone_ <= bottom + 0.5;
    };
    // The rows a name may be written beside: every C (the drums played) and,
    // once a semitone is big enough to point at, the top and bottom rows in
    // sight, which say where the lane stands however it is zoomed or sized.
    struct Wanted {
        int key;
        std::string label;
        bool edge;
    };
    std::vector<Wanted> wanted;
    if (semitone_ >= kNamedEdgeSemitone) {
        int high = keys.high;
        while (high >= keys.low && !rowInSight(high))
            --high;
        int low = keys.low;
        while (low <= high && !rowInSight(low))
            ++low;
        const auto edgeName = [&](int key) {
            return drums ? std::string(roll::keyLabel(key, true)) : midiKeyName(key);
        };
        if (high >= keys.low && high >= low)
            wanted.push_back({high, edgeName(high), true});
        if (low < high)
            wanted.push_back({low, edgeName(low), true});
    }
    for (int key = keys.high; key >= keys.low; --key) {
        const std::string label = roll::keyLabel(key, drums);
        if (!label.empty() && (!drums || used[static_cast<std::size_t>(key)]))
            wanted.push_back({key, label, false});
    }
    std::vector<QRectF> taken;
    for (const auto& [key, label, edge] : wanted) {
        if (label.empty())
            continue;
        const double middle = YOfKey(track, key) + semitone_ / 2;
        QRectF place(axis.left() + 2, middle - textHeight / 2.0, axis.width() - 4, textHeight);
        // A name cut in half by the strip above or the lane's edge below
        // reads as another: the edge rows' names move inside, the others
        // are left out.
        if (place.top() < top || place.bottom() > bottom) {
            if (!edge || bottom - top < textHeight)
                continue;
            place.moveTop(std::clamp(place.top(), top, bottom - textHeight));
        }
        // Names stand apart or not at all.
        const QRectF room = place.adjusted(0, 1, 0, -1);
        if (std::any_of(taken.begin(), taken.end(),
                        [&](const QRectF& other) { return other.intersects(room); }))
            continue;
        if (std::any_of(labels.begin(), labels.end(),
                        [&](const KeyLabel& other) { return other.key == key; }))
            continue;
        taken.push_back(room);
        labels.push_back({key,
                          metrics.elidedText(QString::fromStdString(label), Qt::ElideRight,
                                             static_cast<int>(place.width())),
                          place});
    }
    // Top to bottom, as the axis reads.
    std::sort(labels.begin(), labels.end(),
              [](const KeyLabel& a, const KeyLabel& b) { return a.key > b.key; });
    return labels;
}

void SongView::paintLabels(QPainter& painter)
{
    const QFontMetrics metrics(font());
    QFont buttonFont = font();
    buttonFont.setPixelSize(10);
    buttonFont.setBold(true);
    for (std::size_t i = 0; i < lanes_.size(); ++i) {
        const QRect lane = LaneRect(i);
        if (lane.bottom() < lanesTop() || lane.top() > lanesBottom())
            continue;
        const QRect strip = LabelStripRect(i);
        painter.fillRect(QRect(strip.left(), strip.top(), plotLeft() - strip.left(), strip.height()), kStrip);

        // The buttons, each from the one table.
        painter.setFont(buttonFont);
        const auto buttons = laneButtons();
        for (std::size_t b = 0; b < buttons.size(); ++b) {
            const QRect face = laneButtonRect(strip, b);
            const bool on = ButtonOn(i, buttons[b].kind);
            painter.fillRect(face, on ? buttons[b].on : kButtonFace);
            painter.setPen(on ? buttons[b].on.darker(160) : QColor(150, 150, 150));
            painter.drawRect(face.adjusted(0, 0, -1, -1));
            painter.setPen(on ? QColor(255, 255, 255) : QColor(70, 70, 70));
            painter.drawText(face, Qt::AlignCenter, QString::fromUtf8(buttons[b].caption));
        }
        painter.setFont(font());

        // A picture of the view has no buttons on it: its names may run on to the edge.
        if (const QRect text = LabelTextRect(i, painter.device() == this); text.width() >= 6) {
            painter.setPen(TrackSounds(i) ? QColor(30, 30, 30) : QColor(130, 130, 130));
            const QString label = QString::fromStdString(laneLabel(song_.tracks.at(i)));
            painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                             metrics.elidedText(label, Qt::ElideRight, text.width()));
        }
        if (selected_ == i) {
            // Round the lane in the gaps about it, not over its top and bottom rows.
            painter.setPen(QPen(qColour(trackColour(i)).darker(150), 2));
            painter.drawRect(QRect(strip.left(), lane.top(), lane.right() - strip.left(), lane.height())
                                 .adjusted(-2, -2, 2, 2));
        }
    }
}

// Where the track's name may go in its strip; an unknown track gives a null rect. The width can be
// 0 when there is no room, so callers must check it before drawing.
QRect SongView::LabelTextRect(std::size_t track, bool besideControls) const
{
    const QRect strip = LabelStripRect(track);
    if (strip.isNull() || track >= timeline_.spans().size())
        return {};
    // The name, from the span's start or the plot's left edge, whichever is in sight.
    const int left = std::max(plotLeft(), static_cast<int>(XOfTick(timeline_.spans()[track].startTick)));
    int right = plotRight();
    if (besideControls) {
        // right shrinks as the loop goes, so the name ends before the leftmost child that starts
        // after it, whatever order the children come in. Children that start at or before the name
        // are passed over.
        for (const QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const QRect at = child->geometry();
            if (!child->isHidden() && at.intersects(strip) && at.left() > left && at.left() < right)
                right = at.left() - 2;
        }
    }
    // Leaves 4 pixels before the name and 2 after: left 200 and right 348 give a box from 204 that
    // is 142 wide.
    return QRect(left + 4, strip.top(), std::max(0, right - left - 6), strip.height());
}

} // namespace stochord
