/*
 * Loads pictures from the compiled-in resources by number or name, taking the SVG when there is
 * one and the PNG otherwise. The lookups that return a pixmap only build a path without extension
 * and leave the rest to load. Registration has to precede the existence tests, so each public
 * method triggers it, directly or through load.
 */
#include "platform/Pictures.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

// The pictures are compiled into a static library, whose resource initialiser
// the linker would drop: register them on first use. Q_INIT_RESOURCE must stand
// outside any namespace.
static void registerPictureResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    (void)registered;
}

namespace stochord {

QPixmap Pictures::load(const QString& stem, QSize size, qreal ratio)
{
    // A ratio of zero or less would make the pixmap empty.
    if (ratio <= 0) {
        ratio = 1;
    }
    registerPictureResources();
    const QString svg = stem + QStringLiteral(".svg");
    if (QFile::exists(svg)) {
        QSvgRenderer renderer(svg);
        // An SVG that exists but cannot be parsed gives a null pixmap; the PNG is not tried.
        if (!renderer.isValid()) {
            return {};
        }
        const QSize target = size.isEmpty() ? renderer.defaultSize() : size;
        if (target.isEmpty()) {
            return {};
        }
        // Drawn from the SVG at the screen's own pixels, so a scaled desktop
        // gets sharp pictures rather than enlarged ones.
        QPixmap pixmap(target * ratio);
        // A new QPixmap has undefined contents, which would show wherever the SVG draws nothing.
        pixmap.fill(Qt::transparent);
        {
            // This block ends the painter before the pixmap is altered. The ratio is still 1 here,
            // so the SVG fills all the physical pixels: 48x48 for a 32x32 picture at ratio 1.5.
            QPainter painter(&pixmap);
            renderer.render(&painter);
        }
        pixmap.setDevicePixelRatio(ratio);
        return pixmap;
    }
    const QString png = stem + QStringLiteral(".png");
    if (QFile::exists(png)) {
        QPixmap pixmap(png);
        // Without a size the PNG's own pixels count as device-independent units, so a 20x20 file
        // at ratio 2 is enlarged to 40x40.
        const QSize target = (size.isEmpty() ? pixmap.size() : size) * ratio;
        if (!pixmap.isNull() && pixmap.size() != target) {
            pixmap = pixmap.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        pixmap.setDevicePixelRatio(ratio);
        return pixmap;
    }
    return {};
}

QPixmap Pictures::bitmap(int number, QSize size, qreal ratio)
{
    return load(QStringLiteral(":/bitmaps/%1").arg(number), size, ratio);
}

QPixmap Pictures::face(std::string_view name, QSize size, qreal ratio)
{
    // A string_view need not end in a null character, so the length is passed along.
    return load(QStringLiteral(":/faces/") +
                    QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())),
                size, ratio);
}

QPixmap Pictures::cursor(int number, QSize size, qreal ratio)
{
    return load(QStringLiteral(":/cursors/%1").arg(number), size, ratio);
}

bool Pictures::hasBitmap(int number)
{
    registerPictureResources();
    const QString stem = QStringLiteral(":/bitmaps/%1").arg(number);
    return QFile::exists(stem + QStringLiteral(".svg")) || QFile::exists(stem + QStringLiteral(".png"));
}

QSize Pictures::bitmapSize(int number)
{
    registerPictureResources();
    const QString stem = QStringLiteral(":/bitmaps/%1").arg(number);
    if (const QString svg = stem + QStringLiteral(".svg"); QFile::exists(svg)) {
        const QSvgRenderer renderer(svg);
        return renderer.isValid() ? renderer.defaultSize() : QSize();
    }
    if (const QString png = stem + QStringLiteral(".png"); QFile::exists(png)) {
        // The reader can take the size from the PNG's header without decoding the picture.
        return QImageReader(png).size();
    }
    return {};
}

} // namespace stochord
