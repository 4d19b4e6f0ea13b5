// Renders SVG pictures to PNG with Qt's own SVG renderer, the one the program uses, so they
// can be looked at. Usage: stochord_render_pictures OUTDIR SCALE FILE.svg...
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cstdio>

// Renders each SVG named on the command line at its default size times SCALE on a grey ground and
// saves it as a PNG in OUTDIR. The images also stay in memory, so that a second pass can give them
// places in rows and a last one can paint them onto sheet.png. A picture that fails to load or
// save is counted and the others still go on; the exit code is 2 for too few arguments, 1 after a
// failure and 0 otherwise.
int main(int argc, char** argv)
{
    // Must come before QGuiApplication, which picks its platform plugin when constructed; a
    // platform the user has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s OUTDIR SCALE FILE.svg...\n", argv[0]);
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    const double scale = QString::fromLocal8Bit(argv[2]).toDouble();
    int failures = 0;
    QList<QImage> rendered;
    for (int i = 3; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        QSvgRenderer renderer(path);
        if (!renderer.isValid()) {
            std::fprintf(stderr, "%s: not a valid picture\n", argv[i]);
            ++failures;
            continue;
        }
        const QSize size = renderer.defaultSize() * scale;
        QImage image(size, QImage::Format_ARGB32);
        image.fill(QColor(0xc0, 0xc0, 0xc0));
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        rendered.append(image);
        const QFileInfo info(path);
        // The parent directory is part of the name, so icons/play.svg and large/play.svg become
        // icons-play.png and large-play.png, not one file.
        const QString out = outDir + "/" + info.dir().dirName() + "-" + info.completeBaseName() + ".png";
        if (!image.save(out)) {
            std::fprintf(stderr, "%s: cannot write\n", qPrintable(out));
            ++failures;
        }
    }
    // All of them side by side on one sheet, rows filled left to right.
    constexpr int kSheetWidth = 1400;
    constexpr int kGap = 12;
    int x = kGap, y = kGap, rowHeight = 0, height = kGap;
    QList<QPoint> places;
    for (const QImage& image : rendered) {
        // Two images 700 wide do not share a row: the second would start at 724 and need 1436. An
        // image too wide for the sheet stays at the start of its row, since wrapping there would
        // gain nothing.
        if (x + image.width() + kGap > kSheetWidth && x > kGap) {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        places.append(QPoint(x, y));
        x += image.width() + kGap;
        rowHeight = std::max(rowHeight, image.height());
        height = y + rowHeight + kGap;
    }
    QImage sheet(kSheetWidth, height, QImage::Format_ARGB32);
    sheet.fill(QColor(0xc0, 0xc0, 0xc0));
    QPainter painter(&sheet);
    for (qsizetype i = 0; i < rendered.size(); ++i) {
        painter.drawImage(places[i], rendered[i]);
    }
    painter.end();
    if (!sheet.save(outDir + "/sheet.png")) {
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
