#pragma once

#include <QPixmap>
#include <QSize>

#include <string_view>

namespace stochord {

// Pictures from the program's Qt resources: ":/bitmaps/<number>.svg" (or
// .png), the faces ":/faces/<name>.svg" and ":/cursors/<number>.svg".
class Pictures {
public:
    // A null pixmap when there is no such picture. SVGs are drawn at `size`
    // (their own size when `size` is empty); PNGs are scaled to `size`. The
    // size is in device-independent pixels: the pixmap has `ratio` times as
    // many, and that device pixel ratio.
    static QPixmap bitmap(int number, QSize size = {}, qreal ratio = 1);
    static QPixmap face(std::string_view name, QSize size = {}, qreal ratio = 1);
    static QPixmap cursor(int number, QSize size = {32, 32}, qreal ratio = 1);
    static bool hasBitmap(int number);
    // The bitmap's own size (an SVG's default size, a PNG's pixels); empty
    // when there is no such picture.
    static QSize bitmapSize(int number);

private:
    static QPixmap load(const QString& stem, QSize size, qreal ratio);
};

} // namespace stochord
