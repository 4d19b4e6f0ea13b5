/*
 * Takes the base class's window attributes and then replaces two of them, the background and the
 * cursor.
 */
#include "platform/TBWindow.h"

#include "platform/Look.h"

namespace stochord {

TBWindow::TBWindow(TWindow* parent, std::string_view title) : TWindow(parent, title) {}

void TBWindow::GetWindowClass(WindowClass& windowClass)
{
    TWindow::GetWindowClass(windowClass);
    windowClass.background = Look::face();
    windowClass.cursor = QCursor(Qt::ArrowCursor);
}

} // namespace stochord
