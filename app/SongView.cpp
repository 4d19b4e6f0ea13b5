#include "app/SongView.h"

#include "app/SongViewAccessible.h"
#include "take/KeepRelease.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace stochord {

namespace {

constexpr double kMostPixelsPerTick = 2.0;
constexpr double kWheelZoomStep = 1.25;

} // namespace

SongView::SongView(const SongState& song, QWidget* parent)
    : QWidget(parent), song_(song), timeline_(song.tracks)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setMinimumSize(200, lanesTop() + kLaneHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    installSongViewAccessibility();
}

void SongView::SongChanged()
{
    InvalidateLanes();
    timeline_ = SongTimeline(song_.tracks);
    if (take_ && !sameTrackShapes(song_.tracks, takeTracks_)) {
        take_.reset();
        playhead_.reset();
    } else if (take_ && !(song_.tracks == takeTracks_)) {
        // Only weights or descriptions changed: the notes stay, against the tracks as they are.
        takeTracks_ = song_.tracks;
        layOutTake();
    }
    if (selected_ && *selected_ >= song_.tracks.count())
        selected_.reset();
    if (hovered_ && *hovered_ >= song_.tracks.count())
        hovered_.reset();
    if (fitted_)
        FitWidth();
    clampScroll();
    notifyFocus(true); // the track or its take may have changed under the same index
    update();
}

void SongView::SongReplaced()
{
    take_.reset();
    playhead_.reset();
    selected_.reset();
    laneScroll_ = 0;
    fitted_ = true;
    SongChanged();
}

void SongView::SetTake(std::shared_ptr<const Take> take, const TrackTable* drawnFrom)
{
    InvalidateLanes();
    take_ = std::move(take);
    if (drawnFrom != nullptr && !sameTrackShapes(song_.tracks, *drawnFrom))
        take_.reset();
    takeTracks_ = song_.tracks;
    layOutTake();
    if (fitted_)
        FitWidth();
    clampScroll();
    notifyFocus(true); // the charts show new counts even for the same track
    update();
}

void SongView::layOutTake()
{
    // Once per take, not per frame: each pass over 1.6 million notes counts.
    takeEnd_ = take_ ? take_->endTick() : 0;
    laneKeys_.clear();
    for (std::size_t i = 0; take_ && i < take_->tracks.size() && i < song_.tracks.count(); ++i)
        laneKeys_.push_back(roll::shownKeys(song_.tracks.at(i), &take_->tracks[i]));
}

void SongView::SetPlayhead(std::optional<std::uint32_t> tick)
{
    if (!take_)
        tick.reset();
    if (tick == playhead_)
        return;
    playhead_ = tick;
    if (playhead_) {
        // Keep the playhead in sight: page on when it leaves the right edge.
        const double visible = plotWidth() / pixelsPerTick_;
        if (*playhead_ < firstTick_ || *playhead_ > firstTick_ + visible) {
            firstTick_ = std::max(0.0, *playhead_ - visible * 0.1);
            fitted_ = false;
            clampScroll();
        }
    }
    update();
}

QString SongView::HeaderText() const
{
    QString text;
    switch (song_.mode) {
    case SongMode::ModeRandom:
        text = QStringLiteral("Random mode");
        break;
    case SongMode::ModeConditional:
        text = QStringLiteral("Conditional mode");
        break;
    case SongMode::ModeNone:
        text = QStringLiteral("No mode chosen");
        break;
    }
    const std::size_t tracks = song_.tracks.count();
    text += QStringLiteral(", %1 track%2").arg(tracks).arg(tracks == 1 ? "" : "s");
    if (take_)
        text += QStringLiteral("   ") + TakeText();
    return text;
}

QString SongView::TakeText() const
{
    if (!take_)
        return {};
    const QString which = takeCount_ >= take_->number
                              ? QStringLiteral("Take %1 of %2").arg(take_->number).arg(takeCount_)
                              : QStringLiteral("Take %1").arg(take_->number);
    return QStringLiteral("%1: %2 notes, --draws %3").arg(which).arg(take_->noteCount()).arg(take_->draws);
}

int SongView::plotWidth() const
{
    return std::max(1, width() - 2 * kSideMargin);
}

int SongView::lanesHeight() const
{
    return std::max(0, height() - lanesTop());
}

double SongView::endTick() const
{
    const double take = take_ ? takeEnd_ : 0.0;
    return std::max({static_cast<double>(timeline_.endTick()), take, 1.0});
}

double SongView::XOfTick(double tick) const
{
    return plotLeft() + (tick - firstTick_) * pixelsPerTick_;
}

QRect SongView::LaneRect(std::size_t track) const
{
    const int top = lanesTop() + static_cast<int>(track) * (kLaneHeight + kLaneGap) - laneScroll_;
    return QRect(plotLeft(), top, plotWidth(), kLaneHeight);
}

std::optional<std::size_t> SongView::TrackAt(QPoint point) const
{
    if (point.y() < lanesTop())
        return std::nullopt;
    const int offset = point.y() - lanesTop() + laneScroll_;
    const auto index = static_cast<std::size_t>(offset / (kLaneHeight + kLaneGap));
    if (index >= song_.tracks.count() || !LaneRect(index).contains(point))
        return std::nullopt;
    return index;
}

void SongView::FitWidth()
{
    pixelsPerTick_ = plotWidth() / endTick();
    firstTick_ = 0;
    fitted_ = true;
}

void SongView::ZoomBy(double factor, double anchorX)
{
    const double fit = plotWidth() / endTick();
    const double anchorTick = firstTick_ + (anchorX - plotLeft()) / pixelsPerTick_;
    pixelsPerTick_ = std::clamp(pixelsPerTick_ * factor, fit, std::max(fit, kMostPixelsPerTick));
    firstTick_ = anchorTick - (anchorX - plotLeft()) / pixelsPerTick_;
    fitted_ = pixelsPerTick_ <= fit;
    clampScroll();
    update();
}

void SongView::ScrollTicks(double ticks)
{
    firstTick_ += ticks;
    fitted_ = false;
    clampScroll();
    update();
}

void SongView::ScrollLanes(int pixels)
{
    laneScroll_ += pixels;
    clampScroll();
    update();
}

void SongView::clampScroll()
{
    const double visible = plotWidth() / pixelsPerTick_;
    firstTick_ = std::clamp(firstTick_, 0.0, std::max(0.0, endTick() - visible));
    const int total = static_cast<int>(song_.tracks.count()) * (kLaneHeight + kLaneGap);
    laneScroll_ = std::clamp(laneScroll_, 0, std::max(0, total - lanesHeight()));
}

void SongView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (fitted_)
        FitWidth();
    clampScroll();
}

void SongView::wheelEvent(QWheelEvent* event)
{
    const QPoint angle = event->angleDelta();
    const double steps = (angle.y() != 0 ? angle.y() : angle.x()) / 120.0;
    if (event->modifiers() & Qt::ControlModifier) {
        ZoomBy(std::pow(kWheelZoomStep, steps), event->position().x());
    } else if ((event->modifiers() & Qt::ShiftModifier) || angle.x() != 0) {
        ScrollTicks(-steps * plotWidth() * 0.1 / pixelsPerTick_);
    } else {
        ScrollLanes(static_cast<int>(-steps * (kLaneHeight + kLaneGap)));
    }
    event->accept();
}

void SongView::keyPressEvent(QKeyEvent* event)
{
    const double page = plotWidth() / pixelsPerTick_;
    const double centre = plotLeft() + plotWidth() / 2.0;
    switch (event->key()) {
    case Qt::Key_Left:
        ScrollTicks(-page * 0.1);
        break;
    case Qt::Key_Right:
        ScrollTicks(page * 0.1);
        break;
    case Qt::Key_Up:
        if (!song_.tracks.empty())
            SelectTrack(selected_ ? (*selected_ > 0 ? *selected_ - 1 : 0) : 0);
        break;
    case Qt::Key_Down:
        if (!song_.tracks.empty())
            SelectTrack(selected_ ? std::min(*selected_ + 1, song_.tracks.count() - 1) : 0);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (selected_ && editHandler_)
            editHandler_(*selected_);
        break;
    case Qt::Key_PageUp:
        ScrollLanes(-lanesHeight());
        break;
    case Qt::Key_PageDown:
        ScrollLanes(lanesHeight());
        break;
    case Qt::Key_Home:
        ScrollTicks(-endTick());
        break;
    case Qt::Key_End:
        ScrollTicks(endTick());
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        ZoomBy(kWheelZoomStep, centre);
        break;
    case Qt::Key_Minus:
        ZoomBy(1.0 / kWheelZoomStep, centre);
        break;
    case Qt::Key_0:
        FitWidth();
        update();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void SongView::SelectTrack(std::optional<std::size_t> track)
{
    if (track && *track >= song_.tracks.count())
        track.reset();
    selected_ = track;
    if (selected_) {
        const QRect lane = LaneRect(*selected_);
        if (lane.top() < lanesTop())
            ScrollLanes(lane.top() - lanesTop());
        else if (lane.bottom() > height())
            ScrollLanes(lane.bottom() - height() + 1);
    }
    notifyFocus();
    update();
    announceSelectedLane(*this);
}

// The focus shows on a lane: one arriving from the keyboard takes the first.
void SongView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (!selected_ && !song_.tracks.empty() && event->reason() != Qt::MouseFocusReason)
        SelectTrack(std::size_t{0});
}

void SongView::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton) {
        if (const auto track = TrackAt(event->position().toPoint())) {
            selected_ = track;
            notifyFocus();
            update();
        }
    }
    QWidget::mousePressEvent(event);
}

void SongView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const auto track = TrackAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && track && editHandler_) {
        selected_ = track;
        editHandler_(*track);
        event->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void SongView::mouseMoveEvent(QMouseEvent* event)
{
    setHovered(TrackAt(event->position().toPoint()));
    QWidget::mouseMoveEvent(event);
}

void SongView::leaveEvent(QEvent* event)
{
    setHovered(std::nullopt);
    QWidget::leaveEvent(event);
}

void SongView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    if (laneMenuHandler_) {
        laneMenuHandler_(menu, TrackAt(event->pos()));
        if (!menu.isEmpty())
            menu.addSeparator();
    }
    QAction* save = menu.addAction(QStringLiteral("Save Picture..."));
    save->setEnabled(static_cast<bool>(saveHandler_));
    if (menu.exec(event->globalPos()) == save && saveHandler_)
        saveHandler_();
}

void SongView::setHovered(std::optional<std::size_t> track)
{
    if (track == hovered_)
        return;
    hovered_ = track;
    notifyFocus();
}

std::optional<std::size_t> SongView::FocusedTrack() const
{
    if (hovered_)
        return hovered_;
    if (selected_)
        return selected_;
    if (take_ && !song_.tracks.empty())
        return std::size_t{0};
    return std::nullopt;
}

void SongView::notifyFocus(bool always)
{
    const auto focus = FocusedTrack();
    if (focus == lastFocus_ && !always)
        return;
    lastFocus_ = focus;
    if (focusHandler_)
        focusHandler_(focus);
}

} // namespace stochord
