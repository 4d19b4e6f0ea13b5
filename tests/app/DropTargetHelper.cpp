// A second program for the real-window drag test: a small window at the
// place given that takes any drop of files and prints each file's path, one
// a line, then ends. Without a drop it ends after `seconds`.
//
//   stochord_drop_target_helper X Y SECONDS
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

class DropTarget : public QWidget {
public:
    DropTarget() { setAcceptDrops(true); }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (event->mimeData()->hasUrls())
            event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override
    {
        for (const QUrl& url : event->mimeData()->urls())
            std::printf("%s\n", url.toLocalFile().toLocal8Bit().constData());
        std::fflush(stdout);
        event->acceptProposedAction();
        QTimer::singleShot(500, [] { QApplication::quit(); });
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s X Y SECONDS\n", argv[0]);
        return 2;
    }
    DropTarget window;
    window.setWindowTitle(QStringLiteral("drop target"));
    window.setGeometry(std::atoi(argv[1]), std::atoi(argv[2]), 200, 200);
    window.show();
    QTimer::singleShot(std::atoi(argv[3]) * 1000, [] { QApplication::exit(1); });
    return QApplication::exec();
}
