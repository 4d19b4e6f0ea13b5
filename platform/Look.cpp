/*
 * Gives the program its gray 3-D look from one set of colours: a palette built from them goes to
 * the whole application or to a single widget, and the bevel and dip-line helpers draw with the
 * same shades. Nothing is kept between calls, but the drawing helpers leave the painter's pen
 * changed.
 */
#include "platform/Look.h"

#include "platform/DialogUnits.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QStyleFactory>
#include <QWidget>

namespace stochord {

namespace {

QPalette grayPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, Look::face());
    palette.setColor(QPalette::Button, Look::face());
    palette.setColor(QPalette::WindowText, Look::text());
    palette.setColor(QPalette::ButtonText, Look::text());
    palette.setColor(QPalette::Text, Look::text());
    palette.setColor(QPalette::Base, Look::highlight());
    palette.setColor(QPalette::Light, Look::highlight());
    palette.setColor(QPalette::Midlight, QColor(223, 223, 223));
    palette.setColor(QPalette::Mid, Look::shadow());
    palette.setColor(QPalette::Dark, Look::shadow());
    palette.setColor(QPalette::Shadow, QColor(0, 0, 0));
    palette.setColor(QPalette::Highlight, QColor(0, 0, 128));
    palette.setColor(QPalette::HighlightedText, Look::highlight());
    // The calls above without a group fill the disabled group too, so these overrides have to come
    // after them.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, Look::shadow());
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, Look::shadow());
    palette.setColor(QPalette::Disabled, QPalette::Text, Look::shadow());
    palette.setColor(QPalette::Disabled, QPalette::Base, Look::face());
    return palette;
}

} // namespace

void Look::apply(QApplication& application)
{
    // The factory returns null for a style it cannot make, and the present style then stays;
    // otherwise the application takes ownership of the new one.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")); style != nullptr) {
        application.setStyle(style);
    }
    application.setPalette(grayPalette());
    application.setFont(DialogUnits::dialogFont());
}

void Look::applyTo(QWidget& widget)
{
    widget.setPalette(grayPalette());
    widget.setAutoFillBackground(true);
}

void Look::drawBevel(QPainter& painter, QRect rect, bool raised, int depth)
{
    // The light falls from the top left, so swapping the two colours turns a raised edge into a
    // sunken one.
    const QColor topLeft = raised ? highlight() : shadow();
    const QColor bottomRight = raised ? shadow() : highlight();
    for (int i = 0; i < depth && rect.width() > 1 && rect.height() > 1; ++i) {
        painter.setPen(topLeft);
        // The top and left lines stop one pixel short, leaving the far corners to the bottom and
        // right colour. Each round then moves one pixel inwards: a 10-pixel-wide rect at depth 2
        // keeps 6 pixels inside.
        painter.drawLine(rect.topLeft(), rect.topRight() - QPoint(1, 0));
        painter.drawLine(rect.topLeft(), rect.bottomLeft() - QPoint(0, 1));
        painter.setPen(bottomRight);
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        painter.drawLine(rect.topRight(), rect.bottomRight());
        rect.adjust(1, 1, -1, -1);
    }
}

void Look::drawDipLine(QPainter& painter, QRect rect)
{
    if (rect.width() >= rect.height()) {
        // The highlight lies one pixel past the centre line, so a rect one pixel high at y = 10 is
        // drawn on rows 10 and 11, outside its own height.
        const int y = rect.center().y();
        painter.setPen(shadow());
        painter.drawLine(rect.left(), y, rect.right(), y);
        painter.setPen(highlight());
        painter.drawLine(rect.left(), y + 1, rect.right(), y + 1);
    } else {
        const int x = rect.center().x();
        painter.setPen(shadow());
        painter.drawLine(x, rect.top(), x, rect.bottom());
        painter.setPen(highlight());
        painter.drawLine(x + 1, rect.top(), x + 1, rect.bottom());
    }
}

} // namespace stochord
