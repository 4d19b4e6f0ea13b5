/*
 * Measures a font once and turns dialog units into pixels from the two stored measures, rounding
 * each value to the nearest pixel.
 */
#include "platform/DialogUnits.h"

#include <QFontMetrics>

namespace stochord {

namespace {

// Rounds a*b/c to the nearest integer, as dialog-unit conversion does.
int mulDiv(int a, int b, int c)
{
    // Adding half with the product's sign rounds halves away from zero: 7*6/4 is 10.5 and gives
    // 11, -7*6/4 gives -11. The product is 64-bit so that it cannot overflow.
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

} // namespace

DialogUnits::DialogUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The average over the letters, rounded up: the measure the dialog units are made for.
    const int width = metrics.horizontalAdvance(letters);
    // Over 52 letters, a width of 312 gives 6 and 313 gives 7.
    baseX_ = (width + 51) / 52;
    baseY_ = metrics.height();
    // A font without usable measures would otherwise turn sizes into 0.
    if (baseX_ <= 0) {
        baseX_ = 6;
    }
    if (baseY_ <= 0) {
        baseY_ = 13;
    }
}

QFont DialogUnits::dialogFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(8);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QFont DialogUnits::fixedPitchFont()
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPointSize(8);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    return font;
}

int DialogUnits::x(int units) const
{
    return mulDiv(units, baseX_, 4);
}

int DialogUnits::y(int units) const
{
    return mulDiv(units, baseY_, 8);
}

QRect DialogUnits::rect(int x0, int y0, int cx, int cy) const
{
    return QRect(x(x0), y(y0), x(cx), y(cy));
}

QSize DialogUnits::picture(QSize atTwoPixelsPerUnit) const
{
    // The divisors are twice those of x() and y(): with baseX_ 6, 32 picture pixels are 16 units,
    // or 24 on screen.
    return QSize(mulDiv(atTwoPixelsPerUnit.width(), baseX_, 8),
                 mulDiv(atTwoPixelsPerUnit.height(), baseY_, 16));
}

} // namespace stochord
