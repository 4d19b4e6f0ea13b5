// The song view's drawing: header, ruler, lanes with their notes, labels and
// the playhead.
#include "app/SongView.h"

#include "app/EmptySongHint.h"

#include "take/NoteRaster.h"
#include "take/PixelCanvas.h"
#include "take/RollPicture.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace stochord {

namespace {

constexpr Rgb kLanesBackground{246, 246, 246};
constexpr Rgb kLaneBackground{232, 232, 232};
constexpr Rgb kMeasureLine{212, 212, 212};
constexpr std::uint8_t kSpanAlpha = 56;
constexpr int kLeastNumberSpacing = 44; // pixels between numbered measures
constexpr int kLeastLineSpacing = 6;    // pixels between measure lines
const QColor kPlayheadColour(220, 30, 30);

QColor qColour(Rgb colour)
{
    return QColor(colour.r, colour.g, colour.b);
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
        timeline_ = SongTimeline(song_.tracks);
        InvalidateLanes();
    }
    painter.fillRect(rect(), QColor(252, 252, 252));
    painter.setPen(QColor(40, 40, 40));
    // The take, with the draws that reproduce it, right; the song left, cut short first.
    const QFontMetrics metrics(font());
    const QRect header(kSideMargin, 0, width() - 2 * kSideMargin, kHeaderHeight);
    const QString take = TakeText();
    const int takeWidth = take.isEmpty() ? 0 : metrics.horizontalAdvance(take) + 12;
    painter.drawText(header, Qt::AlignVCenter | Qt::AlignRight, take);
    QString songText = HeaderText();
    if (!take.isEmpty())
        songText.truncate(songText.size() - take.size() - 3);
    painter.drawText(header.adjusted(0, 0, -takeWidth, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     metrics.elidedText(songText, Qt::ElideRight, header.width() - takeWidth));
    paintLanes(painter, ratio, vector);
    paintRuler(painter);
    paintLabels(painter);
    if (playhead_) {
        const double x = XOfTick(*playhead_);
        if (x >= plotLeft() && x <= plotLeft() + plotWidth()) {
            painter.setPen(QPen(kPlayheadColour, 2));
            painter.drawLine(QPointF(x, kHeaderHeight), QPointF(x, height()));
        }
    }
    if (song_.tracks.empty()) {
        painter.setPen(QColor(110, 110, 110));
        painter.drawText(QRect(8, lanesTop(), width() - 16, lanesHeight()),
                         Qt::AlignCenter | Qt::TextWordWrap, QString::fromStdString(emptySongHint()));
    }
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
                painter.fillRect(QRect(x0, y0, x1 - x0, y1 - y0), qColour(colour));
        });
        painter.restore();
        return;
    }
    const QSize size(std::max(1, static_cast<int>(std::ceil(width() * ratio))),
                     std::max(1, static_cast<int>(std::ceil(lanesHeight() * ratio))));
    // The screen's own pixel layout, so that drawing the image is a plain copy.
    constexpr bool kLittleEndian = Q_BYTE_ORDER == Q_LITTLE_ENDIAN;
    const LanesKey key{lanesVersion_, size, ratio, firstTick_, pixelsPerTick_, laneScroll_};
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
    // Every pixel is written once: what no lane covers is filled as the
    // lanes are drawn, and below the last one at the end.
    int coveredTo = 0;

    const auto px = [ratio](double logical) { return static_cast<int>(std::floor(logical * ratio)); };
    const int clipLeft = px(plotLeft());
    const int clipRight = px(plotLeft() + plotWidth());
    const auto& measures = timeline_.measureStarts();

    for (std::size_t i = 0; i < song_.tracks.count(); ++i) {
        const QRect lane = LaneRect(i).translated(0, -lanesTop());
        if (lane.bottom() < 0 || lane.top() > lanesHeight())
            continue; // outside the visible lanes
        const Rgb colour = trackColour(i);
        const auto& span = timeline_.spans()[i];
        const int top = px(lane.top());
        const int bottom = px(lane.top() + lane.height());
        const int spanLeft = std::clamp(px(XOfTick(span.startTick)), clipLeft, clipRight);
        const int spanRight = std::clamp(px(XOfTick(span.endTick)), spanLeft, clipRight);
        // Each pixel once: the lane before and after the span, and the span
        // in the lane's colour blended with the track's.
        fill(0, coveredTo, size.width(), top, kLanesBackground); // the gap above
        fill(0, top, clipLeft, bottom, kLanesBackground);
        fill(clipRight, top, size.width(), bottom, kLanesBackground);
        coveredTo = std::max(coveredTo, bottom);
        fill(clipLeft, top, spanLeft, bottom, kLaneBackground);
        fill(spanRight, top, clipRight, bottom, kLaneBackground);
        fill(spanLeft, top, spanRight, bottom, blend(colour, kLaneBackground, kSpanAlpha));

        // Measure lines, as many as fit without crowding.
        double lastX = -1e9;
        const auto first = std::upper_bound(measures.begin(), measures.end(), firstTick_);
        for (auto it = first == measures.begin() ? first : first - 1; it != measures.end(); ++it) {
            const double x = XOfTick(*it);
            if (x > plotLeft() + plotWidth())
                break;
            if (x - lastX < kLeastLineSpacing)
                continue;
            lastX = x;
            fill(px(x), top, px(x) + 1, bottom, kMeasureLine);
        }

        if (take_ && i < take_->tracks.size()) {
            NotePlacement at;
            at.left = (plotLeft() - firstTick_ * pixelsPerTick_) * ratio;
            at.firstTick = 0;
            at.pixelsPerTick = pixelsPerTick_ * ratio;
            at.top = px(lane.top() + 15);
            at.height = std::max(1, px(lane.top() + lane.height() - 2) - at.top);
            at.keys = i < laneKeys_.size() ? laneKeys_[i] : KeyRange{};
            at.clipLeft = clipLeft;
            at.clipRight = clipRight;
            placeNotes(take_->tracks[i].notes, at,
                       [&fill, colour](int x0, int y0, int x1, int y1) { fill(x0, y0, x1, y1, colour); });
        }
    }
    fill(0, coveredTo, size.width(), size.height(), kLanesBackground);
}

void SongView::paintRuler(QPainter& painter)
{
    const QRect ruler(0, kHeaderHeight, width(), kRulerHeight);
    painter.fillRect(ruler, QColor(238, 238, 238));
    painter.setPen(QColor(60, 60, 60));
    const auto& measures = timeline_.measureStarts();
    double lastX = -1e9;
    const auto first = std::upper_bound(measures.begin(), measures.end(), firstTick_);
    for (auto it = first == measures.begin() ? first : first - 1; it + 1 < measures.end(); ++it) {
        const double x = XOfTick(*it);
        if (x > plotLeft() + plotWidth())
            break;
        if (x < plotLeft() - 1 || x - lastX < kLeastNumberSpacing)
            continue;
        lastX = x;
        painter.drawLine(QPointF(x, ruler.bottom() - 5), QPointF(x, ruler.bottom()));
        painter.drawText(QPointF(x + 3, ruler.bottom() - 5), QString::number(it - measures.begin() + 1));
    }
}

void SongView::paintLabels(QPainter& painter)
{
    const QFontMetrics metrics(font());
    painter.setPen(QColor(30, 30, 30));
    for (std::size_t i = 0; i < song_.tracks.count(); ++i) {
        const QRect lane = LaneRect(i);
        if (lane.bottom() < lanesTop() || lane.top() > height())
            continue;
        const auto& span = timeline_.spans()[i];
        const int left = std::max(plotLeft(), static_cast<int>(XOfTick(span.startTick)));
        const int right = std::min(plotLeft() + plotWidth(), static_cast<int>(XOfTick(span.endTick)));
        if (right - left < 12)
            continue;
        painter.save();
        painter.setClipRect(QRect(0, lanesTop(), width(), lanesHeight()));
        const QString label = QString::fromStdString(laneLabel(song_.tracks.at(i)));
        painter.drawText(QRect(left + 4, lane.top() + 1, right - left - 6, 14),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(label, Qt::ElideRight, right - left - 6));
        if (selected_ == i) {
            painter.setPen(QPen(qColour(trackColour(i)).darker(150), 2));
            painter.drawRect(lane.adjusted(1, 1, -1, -1));
        }
        painter.restore();
    }
}

} // namespace stochord
