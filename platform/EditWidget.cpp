#include "platform/EditWidget.h"

#include "platform/Look.h"

#include <QFocusEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace stochord {

namespace {

// QLineEdit keeps its line this far in from the sides of its contents rect.
constexpr int kLineMarginX = 2;

} // namespace

EditWidget::EditWidget(bool framed, QWidget* parent) : QLineEdit(parent), framed_(framed)
{
    setFrame(framed_);
    setTextMargins(0, 0, 0, 0);
}

void EditWidget::focusInEvent(QFocusEvent* event)
{
    const Qt::FocusReason reason = event->reason();
    const bool selectsAll = (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                             reason == Qt::ShortcutFocusReason) &&
                            !hasSelectedText() && inputMask().isEmpty();
    if (!selectsAll) {
        QLineEdit::focusInEvent(event);
        return;
    }
    QFocusEvent quiet(event->type(), Qt::OtherFocusReason);
    QLineEdit::focusInEvent(&quiet);
    // Queued behind the focus event the bridge has just sent, and ahead of
    // any question a screen reader asks about it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (hasFocus() && !hasSelectedText())
                selectAll();
        },
        Qt::QueuedConnection);
}

int EditWidget::fontOverhang(const QFontMetrics& metrics)
{
    return std::max(0, -metrics.minLeftBearing()) + std::max(0, -metrics.minRightBearing());
}

void EditWidget::setCompact(bool compact, int inset)
{
    compact_ = compact;
    if (compact_) {
        // The style's frame is replaced by a one-pixel line drawn below. The
        // text starts right inside it; QLineEdit only lays out text without
        // scrolling when its line has room for the font's widest overhangs
        // too, so the line runs on past the right edge by that much (what
        // lies beyond is clipped, and the digits never reach it).
        setFrame(false);
        const int frame = framed_ ? 1 : 0;
        const int slack = fontOverhang(fontMetrics()) + 1;
        setTextMargins(frame + inset - kLineMarginX, frame, frame - kLineMarginX - slack, frame);
    } else {
        setFrame(framed_);
        setTextMargins(0, 0, 0, 0);
    }
    update();
}

QRect EditWidget::layoutLine() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    contents = contents.marginsRemoved(textMargins());
    return contents.adjusted(kLineMarginX, 0, -kLineMarginX, 0);
}

QRect EditWidget::textArea() const
{
    const int frame = compact_ ? (framed_ ? 1 : 0) : 0;
    return layoutLine().intersected(rect().adjusted(frame, frame, -frame, -frame));
}

void EditWidget::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    if (compact_ && framed_) {
        QPainter painter(this);
        painter.setPen(isEnabled() ? Look::text() : Look::shadow());
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

} // namespace stochord
