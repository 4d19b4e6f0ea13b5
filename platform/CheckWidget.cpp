/*
 * Draws a check box or radio and reacts to its keys, with the state held as a number in state_: 0
 * for off, 1 for on, 2 for grayed. setState() stores a change, asks for a repaint and tells the
 * screen reader. Arrow keys are left to QAbstractButton, and the radio that receives the focus is
 * then clicked. Painting reads the state, press, focus and enabled flags afresh each time.
 */
#include "platform/CheckWidget.h"

#include "platform/Accessibility.h"
#include "platform/Look.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionFocusRect>

#include <algorithm>

namespace stochord {

CheckWidget::CheckWidget(bool radio, const QString& text, QWidget* parent)
    : QAbstractButton(parent), radio_(radio)
{
    setText(text);
    // Takes the focus by Tab and by click, whatever the style prefers for buttons.
    setFocusPolicy(Qt::StrongFocus);
}

void CheckWidget::setState(int state)
{
    // Setting the same state again neither repaints nor announces. The new value is stored before
    // the announcement, because a screen reader may ask for the state in answer to it.
    if (state_ != state) {
        state_ = state;
        update();
        // The bus carries only the checked bit: a change to grayed (a key box
        // whose Note Edit is open) would be heard as "not checked".
        if (state != 2)
            announceStateChange(*this);
    }
}

void CheckWidget::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool arrow =
        key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    // Must run before the focus is looked up, since this call is what moves it to the neighbouring
    // radio.
    QAbstractButton::keyPressEvent(event);
    if (!radio_ || !arrow)
        return;
    auto* next = dynamic_cast<CheckWidget*>(QApplication::focusWidget());
    // Does nothing if the focus stayed here or went to a radio that is already on.
    if (next != nullptr && next != this && next->isRadio() && next->state() != 1)
        next->click();
}

QSize CheckWidget::sizeHint() const
{
    // The 20 pixels cover the box of at most 13, the gap of 4 before the caption and 3 to spare.
    return {fontMetrics().horizontalAdvance(text()) + 20, std::max(fontMetrics().height(), 13)};
}

void CheckWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, radio_);
    // Follows the height between 7 and 13: a height of 10 gives 10, one of 40 gives 13.
    const int side = std::clamp(std::min(height(), 13), 7, 13);
    const QRect box(0, (height() - side) / 2, side, side);
    const bool down = isDown();
    if (radio_) {
        // The custom-control radio is a diamond.
        QPainterPath diamond;
        // QRect's right and bottom are the last pixel inside, so 1 is added to reach the true
        // edge. With a side of 13 the centre is 6, and 6.5 is the exact middle.
        diamond.moveTo(box.center().x() + 0.5, box.top());
        diamond.lineTo(box.right() + 1, box.center().y() + 0.5);
        diamond.lineTo(box.center().x() + 0.5, box.bottom() + 1);
        diamond.lineTo(box.left(), box.center().y() + 0.5);
        diamond.closeSubpath();
        painter.fillPath(diamond, down ? Look::shadow() : Look::face());
        painter.setPen(QPen(Look::shadow(), 1));
        painter.drawPath(diamond);
        if (state_ != 0) {
            // Leaves 0.4 of the side, 5.2 pixels for a side of 13.
            const QRectF dot = QRectF(box).adjusted(side * 0.3, side * 0.3, -side * 0.3, -side * 0.3);
            painter.setBrush(state_ == 2 ? Look::shadow() : QColor(0, 0, 160));
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(dot);
        }
    } else {
        painter.fillRect(box, down ? Look::face() : Look::highlight());
        Look::drawBevel(painter, box, false, 1);
        if (state_ == 2) {
            painter.fillRect(box.adjusted(2, 2, -2, -2), Look::shadow());
        } else if (state_ == 1) {
            // A side of 13 gives a pen of 2, a side below 12 a pen of 1.
            painter.setPen(QPen(Qt::black, std::max(1, side / 6)));
            painter.drawLine(box.left() + 2, box.top() + 2, box.right() - 2, box.bottom() - 2);
            painter.drawLine(box.left() + 2, box.bottom() - 2, box.right() - 2, box.top() + 2);
        }
    }
    if (!text().isEmpty()) {
        painter.setPen(isEnabled() ? Look::text() : Look::shadow());
        const QRect textArea = rect().adjusted(side + 4, 0, 0, 0);
        painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic, text());
        if (hasFocus()) {
            QStyleOptionFocusRect option;
            option.initFrom(this);
            // Set after initFrom(), which would overwrite it with the whole widget's rectangle.
            option.rect = painter.boundingRect(textArea, Qt::AlignVCenter | Qt::AlignLeft, text())
                              .adjusted(-1, 0, 1, 0);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
        }
    } else if (hasFocus()) {
        // A box without a caption (a key) shows its focus on its own edge, in the focus colour.
        painter.setPen(QPen(palette().color(QPalette::Highlight).darker(130), 2));
        painter.drawRect(box.adjusted(1, 1, -1, -1));
    }
}

} // namespace stochord
