#include "resources/CommandIds.h"
#include "resources/DialogTemplate.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace stochord::res {
namespace {

QString bitmapPath(int number)
{
    return QStringLiteral(":/bitmaps/%1.svg").arg(number);
}

// Every picture a template asks the window layer for.
std::set<QString> picturesTheTemplatesUse()
{
    std::set<QString> paths;
    for (const DialogTemplate& d : allDialogTemplates()) {
        for (const ControlTemplate& c : d.controls) {
            if (c.kind == ControlKind::PictureStatic) {
                paths.insert(bitmapPath(1000 + c.id));
            } else if (c.kind == ControlKind::BitmapButton) {
                paths.insert(bitmapPath(1000 + c.id));
                paths.insert(bitmapPath(3000 + c.id));
            } else if (c.kind == ControlKind::PushButton && c.id == kIdOk) {
                paths.insert(":/faces/ok.svg");
            } else if (c.kind == ControlKind::PushButton && c.id == kIdCancel) {
                paths.insert(":/faces/cancel.svg");
            } else if (c.kind == ControlKind::PushButton && c.id == kIdHelp) {
                paths.insert(":/faces/help.svg");
            }
        }
    }
    paths.insert(":/icons/1000.svg");
    paths.insert(":/cursors/1234.svg");
    return paths;
}

TEST(PictureResources, EveryPictureATemplateNeedsIsThereAndDraws)
{
    const auto paths = picturesTheTemplatesUse();
    ASSERT_GE(paths.size(), 30u);

    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(QFile::exists(path));
        QSvgRenderer renderer(path);
        ASSERT_TRUE(renderer.isValid());
        // Drawn, a picture must leave a mark: an empty or fully transparent file is a fault.
        QImage image(renderer.defaultSize(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        bool marked = false;
        for (int y = 0; y < image.height() && !marked; ++y) {
            for (int x = 0; x < image.width() && !marked; ++x) {
                marked = qAlpha(image.pixel(x, y)) != 0;
            }
        }
        EXPECT_TRUE(marked);
    }
}

TEST(PictureResources, PicturesHaveTheirPixelSizes)
{
    struct Row {
        QString path;
        QSize size;
    };
    const Row rows[] = {
        {bitmapPath(1262), {581, 46}}, // keyboard: 29 white keys of 20 pixels and the closing line
        {bitmapPath(1277), {302, 151}}, {bitmapPath(1278), {240, 140}}, {":/cursors/1234.svg", {32, 32}},
        {bitmapPath(1267), {64, 40}},   {bitmapPath(3267), {64, 40}},   {bitmapPath(1270), {36, 30}},
        {bitmapPath(3275), {36, 30}},
    };
    for (const Row& row : rows) {
        QSvgRenderer renderer(row.path);
        EXPECT_EQ(renderer.defaultSize(), row.size) << row.path.toStdString();
    }
}

TEST(PictureResources, KeyboardDrawingHasABlackKeyExactlyWhereABlackKeyFieldSits)
{
    // The drawing stands at x = 3 units, two pixels to a unit: the boundary after white key w is at
    // pixel 20(w + 1), and a black key field is centred over it when the key exists.
    QSvgRenderer renderer(bitmapPath(1262));
    QImage image(renderer.defaultSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();

    for (int white = 0; white < 28; ++white) {
        const bool hasBlack = white % 7 != 2 && white % 7 != 6; // none after E and B
        const QRgb probe = image.pixel(20 * (white + 1) + 3, 14);
        EXPECT_EQ(qGray(probe) < 64, hasBlack) << "after white key " << white;
        EXPECT_GT(qGray(image.pixel(20 * white + 10, 38)), 192) << "white key " << white;
    }
}

} // namespace
} // namespace stochord::res

int main(int argc, char** argv)
{
    // The pictures come from a static library whose initialiser the linker drops.
    Q_INIT_RESOURCE(resources);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
