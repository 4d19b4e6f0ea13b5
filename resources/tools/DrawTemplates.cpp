// Draws each dialog template as a wire frame with its pictures, two pixels to a dialog unit,
// to check a layout by eye. Usage: stochord_draw_templates OUTDIR
#include "resources/DialogTemplate.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

constexpr int kScale = 3; // pixels per dialog unit in the drawing

QString pictureFor(const stochord::res::ControlTemplate& c)
{
    using stochord::res::ControlKind;
    if (c.kind == ControlKind::PictureStatic || c.kind == ControlKind::BitmapButton) {
        return QStringLiteral("%1/bitmaps/%2.svg").arg(STOCHORD_RESOURCE_DIR).arg(1000 + c.id);
    }
    if (c.kind == ControlKind::PushButton && (c.id == 1 || c.id == 2 || c.id == 998)) {
        const char* face = c.id == 1 ? "ok" : c.id == 2 ? "cancel" : "help";
        return QStringLiteral("%1/faces/%2.svg").arg(STOCHORD_RESOURCE_DIR).arg(face);
    }
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    for (const auto& d : stochord::res::allDialogTemplates()) {
        QImage image(d.cx * kScale, d.cy * kScale, QImage::Format_ARGB32);
        image.fill(QColor(0xc0, 0xc0, 0xc0));
        QPainter p(&image);
        QFont font("DejaVu Sans");
        font.setPixelSize(3 * kScale);
        p.setFont(font);
        for (const auto& c : d.controls) {
            const QRect r(c.x * kScale, c.y * kScale, c.cx * kScale, c.cy * kScale);
            if (c.flags & stochord::res::kHidden) {
                continue;
            }
            const QString picture = pictureFor(c);
            if (!picture.isEmpty()) {
                QSvgRenderer svg(picture);
                // Pictures are drawn at their own size, from the control's top left corner.
                svg.render(&p, QRectF(r.topLeft(), QSizeF(svg.defaultSize()) * kScale / 2.0));
            } else {
                p.setPen(QColor(0, 0, 160));
                p.drawRect(r.adjusted(0, 0, -1, -1));
                p.setPen(Qt::black);
                p.drawText(
                    r.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                    QString::fromUtf8(c.text.data(), static_cast<int>(c.text.size())).replace('&', ""));
            }
        }
        p.end();
        image.save(QStringLiteral("%1/dialog-%2.png").arg(QString::fromLocal8Bit(argv[1])).arg(d.id));
    }
    return 0;
}
