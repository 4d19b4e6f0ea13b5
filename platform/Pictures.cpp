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

QPixmap Pictures::load(const QString& stem, QSize size)
{
    registerPictureResources();
    const QString svg = stem + QStringLiteral(".svg");
    if (QFile::exists(svg)) {
        QSvgRenderer renderer(svg);
        if (!renderer.isValid()) {
            return {};
        }
        const QSize target = size.isEmpty() ? renderer.defaultSize() : size;
        if (target.isEmpty()) {
            return {};
        }
        QPixmap pixmap(target);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        return pixmap;
    }
    const QString png = stem + QStringLiteral(".png");
    if (QFile::exists(png)) {
        QPixmap pixmap(png);
        if (!pixmap.isNull() && !size.isEmpty() && pixmap.size() != size) {
            pixmap = pixmap.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        return pixmap;
    }
    return {};
}

QPixmap Pictures::bitmap(int number, QSize size)
{
    return load(QStringLiteral(":/bitmaps/%1").arg(number), size);
}

QPixmap Pictures::face(std::string_view name, QSize size)
{
    return load(QStringLiteral(":/faces/") + QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())),
                size);
}

QPixmap Pictures::cursor(int number, QSize size)
{
    return load(QStringLiteral(":/cursors/%1").arg(number), size);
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
        return QImageReader(png).size();
    }
    return {};
}

} // namespace stochord
