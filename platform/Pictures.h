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
    // (their own size when `size` is empty); PNGs are scaled to `size`.
    static QPixmap bitmap(int number, QSize size = {});
    static QPixmap face(std::string_view name, QSize size = {});
    static QPixmap cursor(int number, QSize size = {32, 32});
    static bool hasBitmap(int number);
    // The bitmap's own size (an SVG's default size, a PNG's pixels); empty
    // when there is no such picture.
    static QSize bitmapSize(int number);

private:
    static QPixmap load(const QString& stem, QSize size);
};

} // namespace stochord
