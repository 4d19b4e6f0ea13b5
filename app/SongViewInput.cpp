// The song view's mouse and keys: scrolling, zooming, lanes picked and
// sized, lane buttons (clicked, or their letters on the selected lane), seeking from the ruler, the context
// menu.
#include "app/SongView.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>

namespace stochord {

namespace {

// One wheel notch or one zoom key scales by this factor. The wheel raises it to the number of
// notches, so two in give 1.5625 and two out undo them.
constexpr double kWheelZoomStep = 1.25;

} // namespace

void SongView::wheelEvent(QWheelEvent* event)
{
    const QPoint angle = event->angleDelta();
    // Qt counts 120 to a notch of an ordinary wheel, and finer devices send less, so steps may be
    // a fraction: 30 gives 0.25. The horizontal angle counts only when the vertical one is zero.
    const double steps = (angle.y() != 0 ? angle.y() : angle.x()) / 120.0;
    const auto modifiers = event->modifiers();
    // Tested before Control alone, which would match this case too.
    if ((modifiers & Qt::ControlModifier) && (modifiers & Qt::ShiftModifier)) {
        ZoomKeysBy(std::pow(kWheelZoomStep, steps));
    } else if (modifiers & Qt::ControlModifier) {
        ZoomBy(std::pow(kWheelZoomStep, steps), event->position().x());
    } else if ((modifiers & Qt::ShiftModifier) || angle.x() != 0) {
        // A tenth of the plot for each notch, turned from pixels into ticks: with 800 pixels at
        // 0.5 pixels a tick, one notch up moves 160 ticks towards the start.
        ScrollTicks(-steps * plotWidth() * 0.1 / pixelsPerTick_);
    } else {
        ScrollLanes(static_cast<int>(-steps * kWheelLanePixels));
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
        // With no lane selected, either arrow picks the first; at the last lane Down stays there
        // instead of wrapping round. The check for an empty song comes first because the last
        // index is count() - 1.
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
        // Scrolling is relative, so a whole song's length is enough to reach the start from any
        // tick within it.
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
        // A button's letter ("M", "S") switches it on the selected lane.
        if (selected_ && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            // Qt's code for a letter key is its capital's, with Shift held or not, so the caption
            // must start with a capital to match. Only that first character is compared, and the
            // first button that matches wins.
            for (const LaneButtonSpec& button : laneButtons()) {
                if (event->key() == QChar::fromLatin1(button.caption[0]).unicode()) {
                    ToggleButton(*selected_, button.kind);
                    event->accept();
                    return;
                }
            }
        }
        // Returns without the accept() below, so that a key with no use here can still reach the
        // parent widget.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void SongView::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint();
    if (event->button() != Qt::LeftButton) {
        // The lane right-clicked is the one its menu and the keys then work on.
        if (const auto track = TrackAt(at);
            track && event->button() == Qt::RightButton && track != selected_) {
            selected_ = track;
            notifyFocus();
            update();
        }
        QWidget::mousePressEvent(event);
        return;
    }
    // The ruler keeps the click even when there is nothing to seek. The tick is clamped before it
    // is cast, as a negative one would not fit the unsigned type: with an end of 1920, clicks give
    // 0 to 1919.
    if (RulerRect().contains(at)) {
        // Only a take shown can be moved through (or set where it starts playing).
        if ((playhead_ || take_) && seekHandler_)
            seekHandler_(static_cast<std::uint32_t>(std::clamp(TickOfX(at.x()), 0.0, endTick() - 1)));
        event->accept();
        return;
    }
    // An edge goes before the buttons and the lane itself, so grabbing it neither toggles nor
    // selects. The lane held in dragging_ then steers mouseMoveEvent until a button is released.
    if (const auto edge = laneEdgeAt(at)) {
        dragging_ = edge;
        event->accept();
        return;
    }
    if (const auto track = TrackAt(at)) {
        // A hit returns before the selection changes, so a lane can be switched without being
        // selected.
        for (const LaneButtonSpec& button : laneButtons()) {
            if (ButtonRect(*track, button.kind).contains(at)) {
                ToggleButton(*track, button.kind);
                event->accept();
                return;
            }
        }
        selected_ = track;
        notifyFocus();
        update();
    }
    QWidget::mousePressEvent(event);
}

void SongView::mouseReleaseEvent(QMouseEvent* event)
{
    dragging_.reset();
    QWidget::mouseReleaseEvent(event);
}

void SongView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const auto track = TrackAt(at);
    bool onButton = false;
    for (const LaneButtonSpec& button : laneButtons())
        onButton = onButton || (track && ButtonRect(*track, button.kind).contains(at));
    if (onButton) {
        // A quick second click on a button is a second toggle, not an edit.
        mousePressEvent(event);
        return;
    }
    // Qt sends this event in place of the second press; the first has already gone through
    // mousePressEvent, which selects the lane and notifies.
    if (event->button() == Qt::LeftButton && track && editHandler_ && !laneEdgeAt(at)) {
        selected_ = track;
        editHandler_(*track);
        event->accept();
        return;
    }
    // QWidget's version calls mousePressEvent, so a double click on the ruler or on an edge still
    // acts as a press.
    QWidget::mouseDoubleClickEvent(event);
}

void SongView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // While an edge is dragged, the cursor and the hovered lane stay as they were, even when the
    // pointer crosses other lanes.
    if (dragging_) {
        const double rowsTop = LaneRect(*dragging_).top() + kLabelHeight;
        // The height below the label strip, rounded to whole rows: 50 pixels at 8 a semitone are
        // 6.25, so 6 rows.
        SetLaneRows(*dragging_, static_cast<int>(std::lround((at.y() - rowsTop) / semitone_)));
        event->accept();
        return;
    }
    if (laneEdgeAt(at))
        setCursor(Qt::SizeVerCursor);
    else if (RulerRect().contains(at) && (playhead_ || take_))
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    setHovered(TrackAt(at));
    QWidget::mouseMoveEvent(event);
}

void SongView::leaveEvent(QEvent* event)
{
    // No move event follows once the pointer has left, so the last lane would otherwise stay
    // hovered.
    setHovered(std::nullopt);
    QWidget::leaveEvent(event);
}

bool SongView::event(QEvent* event)
{
    // Buttons and ruler are areas of this one widget, so the tip is worked out from the position
    // at each request.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        QString tip;
        if (const auto track = TrackAt(help->pos())) {
            for (const LaneButtonSpec& button : laneButtons()) {
                if (ButtonRect(*track, button.kind).contains(help->pos()))
                    tip = QString::fromUtf8(button.tip);
            }
        } else if (RulerRect().contains(help->pos()) && (playhead_ || take_)) {
            tip = QStringLiteral("Click to play on from here");
        }
        // An empty tip hides the one still showing from a spot left before.
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return QWidget::event(event);
}

void SongView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    if (laneMenuHandler_) {
        // The track is empty when the click lies on no lane, and the handler has to allow for
        // that.
        laneMenuHandler_(menu, TrackAt(event->pos()));
        if (!menu.isEmpty())
            menu.addSeparator();
    }
    QAction* save = menu.addAction(QStringLiteral("Save Picture..."));
    save->setEnabled(static_cast<bool>(saveHandler_));
    // exec() blocks until the menu closes and gives null when it is dismissed, which never equals
    // save.
    if (menu.exec(event->globalPos()) == save && saveHandler_)
        saveHandler_();
}

} // namespace stochord
