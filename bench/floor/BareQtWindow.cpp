// The floor the desktop program's start-up is held against: an empty Qt
// Widgets main window of the program's size, built with the same Qt, shown
// and left idle.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("BareQtWindow"));
    window.resize(640, 480);
    window.show();
    return app.exec();
}
