/*
 * Gives each lane of the song view a checkable lock button and keeps it in step with the keep
 * state, which lives behind isKept_ and setKept_ and not here. Refresh makes missing buttons and
 * copies the state into them, place moves or hides them, and the event filter calls place before
 * the view paints. A click or the K key takes the other way: the button toggles, and its handler
 * passes the new state to setKept_. isKept_ must be callable, while setKept_ may be empty.
 */
#include "app/LaneLockButtons.h"

#include "app/SongView.h"
#include "app/SongViewAccessible.h"

#include <QEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

namespace stochord {

namespace {

constexpr int kButtonHeight = 18;

// A padlock, shut or open, drawn once.
QIcon lockIcon()
{
    const auto draw = [](bool shut) {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(60, 60, 60), 1.6));
        QPainterPath shackle;
        shackle.moveTo(5, 8);
        shackle.lineTo(5, 5);
        shackle.arcTo(QRectF(5, 1.5, 6, 7), 180, -180);
        shackle.lineTo(11, shut ? 8 : 6);
        // The open shackle's right leg ends at 6 - 1.5 = 4.5, clear of the body, whose top is at
        // 7.5; the shut one reaches 8, behind the body drawn over it.
        if (!shut)
            shackle.translate(0, -1.5);
        painter.drawPath(shackle);
        painter.setBrush(shut ? QColor(200, 140, 20) : QColor(235, 235, 235));
        painter.drawRoundedRect(QRectF(3, 7.5, 10, 7.5), 1.5, 1.5);
        return pixmap;
    };
    QIcon icon;
    icon.addPixmap(draw(false), QIcon::Normal, QIcon::Off);
    icon.addPixmap(draw(true), QIcon::Normal, QIcon::On);
    return icon;
}

} // namespace

LaneLockButtons::LaneLockButtons(SongView& view, const SongState& song,
                                 std::function<bool(std::size_t)> isKept,
                                 std::function<void(std::size_t, bool)> setKept)
    : QObject(&view), view_(view), song_(song), isKept_(std::move(isKept)), setKept_(std::move(setKept))
{
    // The buttons are children of the view and this object is too, so the view owns them all and
    // nothing is deleted here.
    view_.installEventFilter(this);
}

QToolButton* LaneLockButtons::Button(std::size_t track) const
{
    return track < buttons_.size() ? buttons_[track] : nullptr;
}

void LaneLockButtons::Refresh()
{
    const std::size_t lanes = view_.CurrentTake() ? view_.CurrentTake()->tracks.size() : 0;
    // Made at the first Refresh and not at program start, because a QPixmap needs a running GUI
    // application.
    static const QIcon icon = lockIcon();
    // The list only grows. A button's index is its track number for good, so the number captured
    // by its handler stays right; when a take has fewer tracks, place hides the rest.
    while (buttons_.size() < lanes) {
        const std::size_t track = buttons_.size();
        auto* button = new QToolButton(&view_);
        button->setCheckable(true);
        button->setIcon(icon);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setObjectName(QStringLiteral("keepTrack%1").arg(track + 1));
        button->setAccessibleName(QStringLiteral("Keep Track %1").arg(track + 1));
        connect(button, &QToolButton::toggled, this, [this, track, button](bool on) {
            button->setText(on ? QStringLiteral("Kept") : QStringLiteral("Keep"));
            // Setting a state that already holds is skipped. setKept_ runs before the
            // announcement, so that the announcement comes when the new state is in force.
            if (setKept_ && on != isKept_(track))
                setKept_(track, on);
            announceLaneKeep(view_, track);
        });
        buttons_.push_back(button);
    }
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        QToolButton* button = buttons_[i];
        const bool kept = i < lanes && isKept_(i);
        {
            // Without the blocker, setChecked would fire the toggled handler and a mere redisplay
            // would count as the user's choice. The handler's text change is blocked with it,
            // hence the setText below.
            const QSignalBlocker quiet(button);
            button->setChecked(kept);
        }
        button->setText(kept ? QStringLiteral("Kept") : QStringLiteral("Keep"));
        button->setToolTip(
            kept ? QStringLiteral("Kept: the next Generate writes this track's notes as they are")
                 : QStringLiteral("Keep This Track: the next Generate leaves its notes as they are"));
        button->setStyleSheet(
            kept ? QStringLiteral("QToolButton { background: #f4d27a; border-radius: 3px; }") : QString());
    }
    place();
}

void LaneLockButtons::place()
{
    const std::size_t lanes = view_.CurrentTake() ? view_.CurrentTake()->tracks.size() : 0;
    const int lanesTop = SongView::kHeaderHeight + SongView::kRulerHeight;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        QToolButton* button = buttons_[i];
        // The take and the song can differ in their number of tracks; a lock shows only for a
        // track that both have.
        if (i >= lanes || i >= song_.tracks.count()) {
            button->hide();
            continue;
        }
        const QRect lane = view_.LaneRect(i);
        const QSize size(button->sizeHint().width(), kButtonHeight);
        // A lane ending at x 599 with a button 60 wide puts the button at 599 - 60 - 2 = 537.
        const QPoint at(lane.right() - size.width() - 2, lane.top() + 2);
        // A button shows only when it fits whole between the ruler and the view's lower edge; as a
        // child widget it would otherwise lie over the header and ruler when its lane scrolls
        // under them.
        const bool inSight = at.y() >= lanesTop && at.y() + size.height() <= view_.height();
        if (button->geometry() != QRect(at, size))
            button->setGeometry(QRect(at, size));
        button->setVisible(inSight);
    }
}

bool LaneLockButtons::eventFilter(QObject* watched, QEvent* event)
{
    // Every scroll, zoom and resize repaints the view: the buttons follow before it draws.
    if (watched == &view_ && (event->type() == QEvent::Paint || event->type() == QEvent::Resize))
        place();
    // K keeps the selected lane's track, or lets it go, as its button does.
    if (watched == &view_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const auto track = view_.SelectedTrack();
        QToolButton* button = track ? Button(*track) : nullptr;
        // Shift is let through, so a capital K works too, while combinations with Ctrl, Alt or
        // Meta go on to the view.
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        const std::size_t lanes = view_.CurrentTake() ? view_.CurrentTake()->tracks.size() : 0;
        if (key->key() == Qt::Key_K && plain && button != nullptr && *track < lanes) {
            // Going through click() gives the key the same path as the mouse, and works as well
            // for a button that is hidden because its lane is out of sight.
            button->click();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace stochord
