// A second program for the real-window drop test: a small window at the
// place given that, pressed, drags the file given (as text/uri-list, the way
// file managers drag) and prints what the drop target did with it: "copy",
// "move", "link" or "ignore" (as the target answered while the mouse moved).
// It ends a while after that one drag.
//
//   stochord_drag_source_helper FILE X Y
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

class DragSource : public QWidget {
public:
    explicit DragSource(QString file) : file_(std::move(file)) {}

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        auto* carried = new QMimeData;
        carried->setUrls({QUrl::fromLocalFile(file_)});
        auto* drag = new QDrag(this);
        drag->setMimeData(carried);
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
        const char* name = action == Qt::CopyAction   ? "copy"
                           : action == Qt::MoveAction ? "move"
                           : action == Qt::LinkAction ? "link"
                                                      : "ignore";
        std::printf("%s\n", name);
        std::fflush(stdout);
        // Under X the drop target asks for the data only after the drop, so
        // the source must stay to hand it over, as a file manager does.
        QTimer::singleShot(3000, [] { QApplication::quit(); });
    }

private:
    QString file_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FILE X Y\n", argv[0]);
        return 2;
    }
    DragSource window(QString::fromLocal8Bit(argv[1]));
    window.setWindowTitle(QStringLiteral("drag source"));
    window.setGeometry(std::atoi(argv[2]), std::atoi(argv[3]), 120, 120);
    window.show();
    return QApplication::exec();
}
