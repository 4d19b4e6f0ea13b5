// The song view's geometry: where lanes, rows, the ruler and the scroll bars
// lie, and scrolling and zooming.
#include "app/SongView.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace stochord {

namespace {

// Converts between ticks, keys and pixels, and keeps zoom and scrolling within bounds. Time is
// placed by firstTick_ and pixelsPerTick_; lanes are stacked in lanes_ with tops counted from the
// start of the content, and LaneRect takes off laneScroll_ to place them in the window. After a
// change to row height or row counts, layoutLanes must run before clampScroll, which reads the
// content height from lanes_ and then sets the scroll bars. fitted_ records that the whole song
// fills the width, so that a resize fits it again.
constexpr double kMostPixelsPerTick = 2.0;

} // namespace

// Rounds the sum of the rows and not each row, so fractional row heights do not add up an error:
// 13 rows of 6.5 take 85 pixels.
int SongView::Lane::height(double semitone) const
{
    return kLabelHeight + static_cast<int>(std::lround(keys.rows() * semitone));
}

// One width serves the whole view, not each track its own.
int SongView::axisWidth() const
{
    return anyDrums_ ? kDrumAxisWidth : kKeyAxisWidth;
}

// Counts a scroll bar only once it exists, so the geometry can be asked for before the bars are
// made.
int SongView::plotRight() const
{
    return width() - kSideMargin - (vBar_ ? vBar_->width() : 0);
}

int SongView::lanesBottom() const
{
    return height() - (hBar_ ? hBar_->height() : 0);
}

int SongView::contentHeight() const
{
    return lanes_.empty() ? 0 : lanes_.back().top + lanes_.back().height(semitone_) + kLaneGap;
}

void SongView::layoutLanes()
{
    // Every lane its rows at the one semitone height; lanes nobody sized
    // share out what the window has left, as more keys about their middle.
    const std::size_t count = naturalKeys_.size();
    std::vector<int> rows(count);
    int total = 0;
    int free = 0;
    for (std::size_t i = 0; i < count; ++i) {
        rows[i] = chosenRows_[i] > 0 ? chosenRows_[i] : naturalKeys_[i].rows();
        total += kLabelHeight + static_cast<int>(std::lround(rows[i] * semitone_)) + kLaneGap;
        free += chosenRows_[i] > 0 ? 0 : 1;
    }
    // With 600 pixels of room, 400 used, two unsized lanes and rows of 5, each gets 200 / 2 / 5 =
    // 20 more rows. Nothing is shared out once the lanes fill the window.
    int extraRows = 0;
    if (free > 0 && total < lanesHeight())
        extraRows =
            static_cast<int>(std::floor((lanesHeight() - total) / static_cast<double>(free) / semitone_));
    lanes_.clear();
    int top = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // There are 128 MIDI keys, so a lane stops growing there even if room is left over.
        const int shown = std::min(128, rows[i] + (chosenRows_[i] > 0 ? 0 : extraRows));
        Lane lane{top, roll::resized(naturalKeys_[i], shown)};
        top += lane.height(semitone_) + kLaneGap;
        lanes_.push_back(lane);
    }
    InvalidateLanes();
}

void SongView::layoutBars()
{
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // Both bars stop short of the bottom right corner, so they do not overlap.
    hBar_->setGeometry(0, height() - extent, width() - extent, extent);
    vBar_->setGeometry(width() - extent, lanesTop(), extent, std::max(0, height() - extent - lanesTop()));
}

void SongView::syncBars()
{
    // Setting a range or value would emit signals, and a slot that scrolls on them would feed
    // whole numbers back: a firstTick_ of 12.7 would turn into 12.
    const QSignalBlocker blockTime(hBar_);
    const QSignalBlocker blockLanes(vBar_);
    const double visible = plotWidth() / pixelsPerTick_;
    // Rounded up so that the end can be reached: an end of 1920 with 1000.4 ticks in sight gives
    // 920, not 919.
    hBar_->setRange(0, static_cast<int>(std::max(0.0, std::ceil(endTick() - visible))));
    hBar_->setPageStep(std::max(1, static_cast<int>(visible)));
    hBar_->setSingleStep(std::max(1, static_cast<int>(visible / 10)));
    hBar_->setValue(static_cast<int>(firstTick_));
    vBar_->setRange(0, std::max(0, contentHeight() - lanesHeight()));
    vBar_->setPageStep(std::max(1, lanesHeight()));
    vBar_->setSingleStep(kWheelLanePixels);
    vBar_->setValue(laneScroll_);
}

// The later end of song and take. The floor of 1 lets FitWidth and ZoomBy divide by it even when
// the song is empty.
double SongView::endTick() const
{
    const double take = take_ ? takeEnd_ : 0.0;
    return std::max({static_cast<double>(timeline_.endTick()), take, 1.0});
}

double SongView::XOfTick(double tick) const
{
    return plotLeft() + (tick - firstTick_) * pixelsPerTick_;
}

// The inverse of XOfTick, without a clamp: a point left of the plot can give a negative tick, so
// callers that need a valid one must limit it.
double SongView::TickOfX(double x) const
{
    return firstTick_ + (x - plotLeft()) / pixelsPerTick_;
}

QRect SongView::PlotRect() const
{
    return QRect(plotLeft(), lanesTop(), plotWidth(), lanesHeight());
}

QRect SongView::RulerRect() const
{
    return QRect(plotLeft(), kHeaderHeight, plotWidth(), kRulerHeight);
}

// May lie partly or wholly outside the visible area. An unknown track gives a null rect, which the
// strip and axis rects below pass on.
QRect SongView::LaneRect(std::size_t track) const
{
    if (track >= lanes_.size())
        return {};
    const Lane& lane = lanes_[track];
    return QRect(plotLeft(), lanesTop() + lane.top - laneScroll_, plotWidth(), lane.height(semitone_));
}

QRect SongView::LabelStripRect(std::size_t track) const
{
    const QRect lane = LaneRect(track);
    if (lane.isNull())
        return {};
    // Starts at the side margin, left of the plot. right() is the last pixel inside, so a margin
    // of 8 and a right of 399 need a width of 392.
    return QRect(kSideMargin, lane.top(), lane.right() + 1 - kSideMargin, kLabelHeight);
}

QRect SongView::KeyAxisRect(std::size_t track) const
{
    const QRect lane = LaneRect(track);
    if (lane.isNull())
        return {};
    return QRect(kSideMargin, lane.top() + kLabelHeight, axisWidth(), lane.height() - kLabelHeight);
}

QRect SongView::ButtonRect(std::size_t track, LaneButton button) const
{
    const auto buttons = laneButtons();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i].kind == button)
            return laneButtonRect(LabelStripRect(track), i);
    }
    return {};
}

KeyRange SongView::LaneKeys(std::size_t track) const
{
    return track < lanes_.size() ? lanes_[track].keys : KeyRange{};
}

// The top of the key's row, with the highest key first: if the lane's top key is 72 and rows are 6
// high, key 60 starts 72 pixels below the strip.
double SongView::YOfKey(std::size_t track, int key) const
{
    const QRect lane = LaneRect(track);
    return lane.top() + kLabelHeight + (LaneKeys(track).high - key) * semitone_;
}

std::optional<std::size_t> SongView::TrackAt(QPoint point) const
{
    if (point.y() < lanesTop() || point.y() >= lanesBottom() || point.x() < 0 || point.x() > plotRight())
        return std::nullopt;
    const int y = point.y() - lanesTop() + laneScroll_;
    // Finds the first lane that starts below y; the one before it is the only candidate. This
    // relies on tops in rising order: with tops 0, 100 and 200, y = 150 finds the third and gives
    // the second.
    const auto after = std::upper_bound(lanes_.begin(), lanes_.end(), y,
                                        [](int at, const Lane& lane) { return at < lane.top; });
    if (after == lanes_.begin())
        return std::nullopt;
    const auto index = static_cast<std::size_t>(after - lanes_.begin() - 1);
    if (y >= lanes_[index].top + lanes_[index].height(semitone_))
        return std::nullopt; // in the gap below it
    return index;
}

std::optional<std::size_t> SongView::laneEdgeAt(QPoint point) const
{
    if (point.x() < kSideMargin || point.x() > plotRight())
        return std::nullopt;
    // The grip is 5 pixels high, 2 either side of the first pixel below the lane. Later lanes end
    // further down, so the search stops at the first one past the visible bottom.
    for (std::size_t i = 0; i < lanes_.size(); ++i) {
        const int bottom = LaneRect(i).bottom() + 1;
        if (bottom > lanesBottom())
            break;
        if (std::abs(point.y() - bottom) <= 2 && bottom >= lanesTop())
            return i;
    }
    return std::nullopt;
}

void SongView::SetLaneRows(std::size_t track, int rows)
{
    if (track >= chosenRows_.size())
        return;
    // A count above 0 also marks the lane as sized, which takes it out of layoutLanes' sharing of
    // spare room.
    chosenRows_[track] = std::clamp(rows, kLeastLaneRows, 128);
    layoutLanes();
    clampScroll();
    update();
}

void SongView::FitWidth()
{
    pixelsPerTick_ = plotWidth() / endTick();
    firstTick_ = 0;
    fitted_ = true;
    clampScroll();
}

void SongView::ZoomBy(double factor, double anchorX)
{
    const double fit = plotWidth() / endTick();
    // Must be read before the scale changes. With the plot at 100, tick 0 first and 0.5 pixels per
    // tick, x = 300 is tick 400; at 0.625 the first tick becomes 80, and 400 stays under the
    // pointer.
    const double anchorTick = TickOfX(anchorX);
    // Zooming out ends where the whole song fits. A very short song may need more than the usual
    // limit to fill the width, and the max then keeps the clamp's bounds in order.
    pixelsPerTick_ = std::clamp(pixelsPerTick_ * factor, fit, std::max(fit, kMostPixelsPerTick));
    firstTick_ = anchorTick - (anchorX - plotLeft()) / pixelsPerTick_;
    fitted_ = pixelsPerTick_ <= fit;
    clampScroll();
    update();
}

void SongView::ZoomKeysBy(double factor)
{
    const double semitone = std::clamp(semitone_ * factor, kLeastSemitone, kMostSemitone);
    // At either limit the clamp returns the bound itself, so the exact comparison holds and a
    // needless layout is saved.
    if (semitone == semitone_)
        return;
    semitone_ = semitone;
    layoutLanes();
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

void SongView::ShowLane(std::size_t track)
{
    if (track >= lanes_.size())
        return;
    const Lane& lane = lanes_[track];
    // Moves only if part of the lane is out of sight, and then brings its top to the top of the
    // window, as far as clampScroll allows near the end.
    if (lane.top < laneScroll_ || lane.top + lane.height(semitone_) > laneScroll_ + lanesHeight())
        ScrollLanes(lane.top - laneScroll_);
}

void SongView::clampScroll()
{
    const double visible = plotWidth() / pixelsPerTick_;
    // The inner max covers content smaller than the window, where the upper bound would fall below
    // 0; the position is then 0.
    firstTick_ = std::clamp(firstTick_, 0.0, std::max(0.0, endTick() - visible));
    laneScroll_ = std::clamp(laneScroll_, 0, std::max(0, contentHeight() - lanesHeight()));
    if (hBar_ && vBar_)
        syncBars();
}

void SongView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The bars come first, because the plot's width and the lanes' height are taken from their
    // sizes, and layoutLanes shares out that height.
    layoutBars();
    layoutLanes();
    if (fitted_)
        FitWidth();
    clampScroll();
}

} // namespace stochord
