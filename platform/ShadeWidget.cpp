/*
 * Paints one of three passive decorations, picked by the style given at construction, and leaves
 * the strokes to Look. A new caption is just stored and a repaint scheduled; paintEvent works out
 * the layout afresh from the widget's rectangle and font.
 */
#include "platform/ShadeWidget.h"

#include "platform/Look.h"

#include <QPainter>

namespace stochord {

ShadeWidget::ShadeWidget(ShadeStyle style, const QString& caption, QWidget* parent)
    : QWidget(parent), style_(style), caption_(caption)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void ShadeWidget::setCaption(const QString& caption)
{
    caption_ = caption;
    update();
}

void ShadeWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    switch (style_) {
    case ShadeStyle::DipLine:
        Look::drawDipLine(painter, rect());
        break;
    case ShadeStyle::Box:
        Look::drawBevel(painter, rect(), false, 1);
        break;
    case ShadeStyle::GroupFrame: {
        // The frame's top edge drops by half a text line so that the caption straddles it: with a
        // font height of 16 the frame starts at y = 8 and the label covers 0 to 15.
        const int top = caption_.isEmpty() ? 0 : fontMetrics().height() / 2;
        const QRect frame = rect().adjusted(0, top, 0, 0);
        Look::drawBevel(painter, frame, false, 1);
        Look::drawBevel(painter, frame.adjusted(1, 1, -1, -1), true, 1);
        if (!caption_.isEmpty()) {
            const int width = fontMetrics().horizontalAdvance(caption_) + 6;
            const QRect label(6, 0, width, fontMetrics().height());
            painter.fillRect(label, Look::face());
            painter.setPen(Look::text());
            painter.drawText(label, Qt::AlignCenter | Qt::TextShowMnemonic, caption_);
        }
        break;
    }
    }
}

} // namespace stochord
