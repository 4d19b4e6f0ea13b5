#pragma once

#include <QColor>
#include <QRect>

class QApplication;
class QPainter;
class QWidget;

namespace stochord {

// The light gray look of the custom-control library, in one place.
class Look {
public:
    static QColor face() { return {192, 192, 192}; }
    static QColor shadow() { return {128, 128, 128}; }
    static QColor highlight() { return {255, 255, 255}; }
    static QColor text() { return {0, 0, 0}; }

    // Style and palette for the whole application.
    static void apply(QApplication& application);
    // Gives a widget and its children the gray face.
    static void applyTo(QWidget& widget);

    // A raised (or sunken) 3-D bevel `depth` pixels deep, inside `rect`.
    static void drawBevel(QPainter& painter, QRect rect, bool raised, int depth);
    // A sunken line across `rect` (horizontal when wider than high).
    static void drawDipLine(QPainter& painter, QRect rect);
};

} // namespace stochord
