// The song view's drawing: header, ruler, the lanes with their rows, grid
// and notes, and the playhead. Key axes and label strips: SongViewAxis.cpp.
#include "app/SongView.h"

#include "app/EmptySongHint.h"

#include "take/NoteRaster.h"
#include "take/RollPalette.h"
#include "take/RollPicture.h"
#include "take/canvas/PixelCanvas.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace stochord {

namespace {

constexpr Rgb kLanesBackground{246, 246, 246};
constexpr Rgb kStripBackground{226, 226, 226};
constexpr Rgb kRowBackground = roll_palette::kLaneRow;
constexpr Rgb kBlackKeyRow = roll_palette::kBlackKeyRow;
constexpr Rgb kOctaveLine{205, 205, 205};
constexpr Rgb kBarLine = roll_palette::kBarLine;
constexpr Rgb kBeatLine = roll_palette::kBeatLine;
constexpr Rgb kSilentGrey{170, 170, 170};
constexpr std::uint8_t kSpanAlpha = 56;
constexpr std::uint8_t kSilentAlpha = 70; // how much of its colour a track that does not sound keeps
constexpr int kLeastNumberSpacing = 44;   // pixels between numbered measures
constexpr int kLeastBarSpacing = 6;       // pixels between bar lines
constexpr int kLeastBeatSpacing = 5;      // pixels between beat lines
const QColor kPlayheadColour(220, 30, 30);

bool isBlackKey(int key)
{
    const int pitch = key % 12;
    return pitch == 1 || pitch == 3 || pitch == 6 || pitch == 8 || pitch == 10;
}

} // namespace

void SongView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Render(painter, devicePixelRatioF());
}

void SongView::Render(QPainter& painter, double ratio, bool vector)
{
    // The Track View changes the song while it is open, before SongChanged
    // comes; the timeline is cheap enough to follow it on every frame.
    if (timeline_.spans().size() != song_.tracks.count()) {
        followSong();
        clampScroll();
    }
    painter.fillRect(rect(), QColor(252, 252, 252));
    paintHeader(painter);
    paintLanes(painter, ratio, vector);
    paintAxes(painter);
    paintRuler(painter);
    if (playhead_) {
        const double x = XOfTick(*playhead_);
        if (x >= plotLeft() && x <= plotRight()) {
            painter.setPen(QPen(kPlayheadColour, 2));
            painter.drawLine(QPointF(x, kHeaderHeight), QPointF(x, lanesBottom()));
        }
    }
    if (song_.tracks.empty()) {
        painter.setPen(QColor(110, 110, 110));
        painter.drawText(QRect(8, lanesTop(), width() - 16, lanesHeight()),
                         Qt::AlignCenter | Qt::TextWordWrap, QString::fromStdString(emptySongHint()));
    } else if (!take_ && !absentTakeNote_.isEmpty()) {
        // On a card of its own over the lanes' top, where it is read whatever lies beneath.
        const QRect room(plotLeft() + 8, lanesTop() + 4, plotWidth() - 16, lanesHeight() - 8);
        const QRect text =
            painter.fontMetrics().boundingRect(room, Qt::AlignHCenter | Qt::TextWordWrap, absentTakeNote_);
        painter.fillRect(text.adjusted(-6, -3, 6, 3), QColor(255, 255, 240));
        painter.setPen(QColor(60, 60, 60));
        painter.drawRect(text.adjusted(-6, -3, 6, 3));
        painter.drawText(text, Qt::AlignHCenter | Qt::TextWordWrap, absentTakeNote_);
    }
}

SongView::HeaderLine SongView::HeaderLineAtWidth() const
{
    // The take, with the draws that reproduce it, right; the song left, cut short first.
    const QFontMetrics metrics(font());
    const int room = std::max(0, width() - 2 * kSideMargin);
    const QString take = TakeText();
    HeaderLine line;
    line.take = metrics.elidedText(take, Qt::ElideRight, room);
    line.takeWidth = line.take.isEmpty() ? 0 : metrics.horizontalAdvance(line.take) + 12;
    QString songText = HeaderText();
    if (!take.isEmpty())
        songText.truncate(songText.size() - take.size() - 3);
    if (room > line.takeWidth)
        line.song = metrics.elidedText(songText, Qt::ElideRight, room - line.takeWidth);
    return line;
}

void SongView::paintHeader(QPainter& painter)
{
    painter.setPen(QColor(40, 40, 40));
    const QRect header(kSideMargin, 0, width() - 2 * kSideMargin, kHeaderHeight);
    const HeaderLine line = HeaderLineAtWidth();
    painter.drawText(header, Qt::AlignVCenter | Qt::AlignRight, line.take);
    painter.drawText(header.adjusted(0, 0, -line.takeWidth, 0), Qt::AlignVCenter | Qt::AlignLeft, line.song);
}

void SongView::paintLanes(QPainter& painter, double ratio, bool vector)
{
    if (vector) {
        // Each mark a rectangle of its own, in the painter's coordinates.
        painter.save();
        painter.translate(0, lanesTop());
        painter.setClipRect(QRect(0, 0, width(), lanesHeight()));
        drawLanes(QSize(width(), lanesHeight()), 1.0, [&painter](int x0, int y0, int x1, int y1, Rgb colour) {
            if (x1 > x0 && y1 > y0)
                painter.fillRect(QRect(x0, y0, x1 - x0, y1 - y0), QColor(colour.r, colour.g, colour.b));
        });
        painter.restore();
        return;
    }
    const QSize size(std::max(1, static_cast<int>(std::ceil(width() * ratio))),
                     std::max(1, static_cast<int>(std::ceil(lanesHeight() * ratio))));
    // The screen's own pixel layout, so that drawing the image is a plain copy.
    constexpr bool kLittleEndian = Q_BYTE_ORDER == Q_LITTLE_ENDIAN;
    const LanesKey key{lanesVersion_, size, ratio, firstTick_, pixelsPerTick_, laneScroll_, semitone_};
    if (lanesKey_ == key) {
        painter.drawImage(QPointF(0, lanesTop()), lanesImage_);
        return;
    }
    lanesKey_ = key;
    if (lanesImage_.size() != size)
        lanesImage_ = QImage(size, kLittleEndian ? QImage::Format_RGB32 : QImage::Format_RGBA8888);
    PixelCanvas canvas(lanesImage_.bits(), size.width(), size.height(),
                       static_cast<std::size_t>(lanesImage_.bytesPerLine()),
                       kLittleEndian ? PixelCanvas::Order::Bgra : PixelCanvas::Order::Rgba);
    drawLanes(size, ratio,
              [&canvas](int x0, int y0, int x1, int y1, Rgb colour) { canvas.fill(x0, y0, x1, y1, colour); });
    lanesImage_.setDevicePixelRatio(ratio);
    painter.drawImage(QPointF(0, lanesTop()), lanesImage_);
}

template <class Fill> void SongView::drawLanes(QSize size, double ratio, Fill&& fill) const
{
    // What no lane covers is filled as the lanes are drawn, and below the
    // last one at the end; a lane's rows are filled once each, the grid and
    // the notes over them.
    int coveredTo = 0;

    const auto px = [ratio](double logical) { return static_cast<int>(std::floor(logical * ratio)); };
    const int clipLeft = px(plotLeft());
    const int clipRight = px(plotRight());
    const double narrowest = roll::narrowestMeasure(timeline_) * pixelsPerTick_;
    const unsigned barStep = roll::measureStep(narrowest, kLeastBarSpacing);
    const double lastTick = TickOfX(plotRight());

    for (std::size_t i = 0; i < lanes_.size() && i < song_.tracks.count(); ++i) {
        const QRect lane = LaneRect(i).translated(0, -lanesTop());
        if (lane.bottom() < 0 || lane.top() > lanesHeight())
            continue; // outside the visible lanes
        const Track& track = song_.tracks.at(i);
        const bool drums = roll::isDrumTrack(track);
        const KeyRange keys = lanes_[i].keys;
        const Rgb colour = TrackSounds(i) ? trackColour(i) : blend(trackColour(i), kSilentGrey, kSilentAlpha);
        const auto& span = timeline_.spans()[i];
        const int top = px(lane.top());
        const int rowsTop = px(lane.top() + kLabelHeight);
        const int bottom = px(lane.top() + lane.height());
        const int spanLeft = std::clamp(px(XOfTick(span.startTick)), clipLeft, clipRight);
        const int spanRight = std::clamp(px(XOfTick(span.endTick)), spanLeft, clipRight);
        fill(0, coveredTo, size.width(), top, kLanesBackground); // the gap above
        fill(0, top, clipLeft, bottom, kLanesBackground);        // under the key axis
        fill(clipRight, top, size.width(), bottom, kLanesBackground);
        coveredTo = std::max(coveredTo, bottom);
        // A band across the plot: the track's span in its colour over `base`.
        const auto band = [&](int y0, int y1, Rgb base) {
            fill(clipLeft, y0, spanLeft, y1, base);
            fill(spanLeft, y0, spanRight, y1, blend(colour, base, kSpanAlpha));
            fill(spanRight, y0, clipRight, y1, base);
        };
        band(top, rowsTop, kStripBackground);
        for (int key = keys.high; key >= keys.low; --key) {
            const int y0 = px(lane.top() + kLabelHeight + (keys.high - key) * semitone_);
            const int y1 =
                std::max(y0 + 1, px(lane.top() + kLabelHeight + (keys.high - key + 1) * semitone_));
            band(y0, std::min(y1, bottom), !drums && isBlackKey(key) ? kBlackKeyRow : kRowBackground);
            // The line under each C marks the octaves.
            if (!drums && key % 12 == 0 && semitone_ * ratio >= 3 && y1 < bottom)
                fill(clipLeft, y1 - 1, clipRight, y1, kOctaveLine);
        }

        roll::gridLines(timeline_, i, roll::beatTicks(track), firstTick_, lastTick,
                        kLeastBeatSpacing / pixelsPerTick_, barStep, [&](std::uint32_t tick, bool bar) {
                            const int x = px(XOfTick(tick));
                            if (x >= clipLeft && x < clipRight)
                                fill(x, rowsTop, x + 1, bottom, bar ? kBarLine : kBeatLine);
                        });

        if (take_ && i < take_->tracks.size()) {
            NotePlacement at;
            at.left = (plotLeft() - firstTick_ * pixelsPerTick_) * ratio;
            at.firstTick = 0;
            at.pixelsPerTick = pixelsPerTick_ * ratio;
            at.top = rowsTop;
            at.height = std::max(1, px(lane.top() + kLabelHeight + keys.rows() * semitone_) - rowsTop);
            at.keys = keys;
            at.clipLeft = clipLeft;
            at.clipRight = clipRight;
            // A darker edge round every note big enough for one, so that
            // repeated notes on one key stay apart.
            const Rgb outline = blend(colour, {0, 0, 0}, 150);
            placeNotes(take_->tracks[i].notes, at, [&](int x0, int y0, int x1, int y1) {
                y0 = std::max(y0, rowsTop); // keys above or below a lane made short
                y1 = std::min(y1, bottom);
                if (y1 <= y0 || x1 <= x0)
                    return;
                if (x1 - x0 >= 4 && y1 - y0 >= 4) {
                    fill(x0, y0, x1, y1, outline);
                    fill(x0 + 1, y0 + 1, x1 - 1, y1 - 1, colour);
                } else {
                    fill(x0, y0, x1, y1, colour);
                }
            });
        }
    }
    fill(0, coveredTo, size.width(), size.height(), kLanesBackground);
}

template <class Visit> void SongView::forEachMeasureInSight(Visit visit) const
{
    // From the measure the view's left edge falls in up to the plot's right edge.
    const auto& measures = timeline_.measureStarts();
    const auto first = std::upper_bound(measures.begin(), measures.end(), firstTick_);
    for (auto it = first == measures.begin() ? first : first - 1; it + 1 < measures.end(); ++it) {
        const double x = XOfTick(*it);
        if (x > plotRight())
            break;
        visit(static_cast<unsigned>(it - measures.begin()), x);
    }
}

void SongView::paintRuler(QPainter& painter)
{
    const QRect ruler(0, kHeaderHeight, width(), kRulerHeight);
    painter.fillRect(ruler, QColor(238, 238, 238));
    painter.save();
    painter.setClipRect(QRect(plotLeft() - 1, kHeaderHeight, plotWidth() + 2, kRulerHeight));
    painter.setPen(QColor(60, 60, 60));
    // Numbers at 1, 1 + step, 1 + 2 step ...; every bar a short tick when there is room.
    const double narrowest = roll::narrowestMeasure(timeline_) * pixelsPerTick_;
    const unsigned step = roll::measureStep(narrowest, kLeastNumberSpacing);
    const unsigned tickStep = roll::measureStep(narrowest, kLeastBarSpacing);
    forEachMeasureInSight([&](unsigned index, double x) {
        if (index % step == 0) {
            painter.drawLine(QPointF(x, ruler.bottom() - 7), QPointF(x, ruler.bottom()));
        } else if (index % tickStep == 0) {
            painter.drawLine(QPointF(x, ruler.bottom() - 3), QPointF(x, ruler.bottom()));
        }
    });
    for (const RulerNumber& number : RulerNumbers())
        painter.drawText(number.text, Qt::AlignLeft | Qt::AlignBottom | Qt::TextDontClip,
                         QString::number(number.measure));
    painter.restore();
}

std::vector<SongView::RulerNumber> SongView::RulerNumbers() const
{
    std::vector<RulerNumber> numbers;
    if (timeline_.measureStarts().empty())
        return numbers;
    const QFontMetricsF metrics(font());
    const double bottom = kHeaderHeight + kRulerHeight - 1;
    const double narrowest = roll::narrowestMeasure(timeline_) * pixelsPerTick_;
    const unsigned step = roll::measureStep(narrowest, kLeastNumberSpacing);
    forEachMeasureInSight([&](unsigned index, double x) {
        if (index % step != 0)
            return;
        const QString text = QString::number(index + 1);
        // The baseline stands 6 pixels above the ruler's foot, as the ticks leave room for.
        const QRectF at(x + 3, bottom - 6 - metrics.ascent(), metrics.horizontalAdvance(text),
                        metrics.ascent() + metrics.descent());
        if (at.left() >= plotLeft() - 1 && at.right() <= plotRight())
            numbers.push_back({index + 1, at});
    });
    return numbers;
}

} // namespace stochord
