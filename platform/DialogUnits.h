#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

namespace stochord {

// Dialog units in pixels for a dialog font: one horizontal unit is a quarter
// of the font's average character width, one vertical unit an eighth of its
// height.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    // The font every dialog uses (DejaVu Sans, 8 points).
    static QFont dialogFont();
    // Fixed-pitch companion for list boxes that line up columns with blanks.
    static QFont fixedPitchFont();

    int averageCharWidth() const { return baseX_; }
    int fontHeight() const { return baseY_; }
    int x(int units) const;
    int y(int units) const;
    QRect rect(int x, int y, int cx, int cy) const;
    // A picture drawn for two pixels per dialog unit, scaled to this font's
    // units: its size on screen.
    QSize picture(QSize atTwoPixelsPerUnit) const;

private:
    int baseX_;
    int baseY_;
};

} // namespace stochord
