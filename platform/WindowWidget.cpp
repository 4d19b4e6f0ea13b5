/*
 * Carries Qt events back to a TWindow: a close event is accepted or ignored as closeRequested
 * answers, and a posted message event is unpacked into dispatchMessage.
 */
#include "platform/WindowWidget.h"

#include "platform/TWindow.h"

#include <QCloseEvent>

namespace stochord {

QEvent::Type WindowMessageEvent::eventType()
{
    // Registered once, on first use, since each registerEventType call hands out a new number and
    // event() must compare with the one posted.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

WindowWidget::WindowWidget(TWindow& window, QWidget* parent) : QWidget(parent, Qt::Window), window_(window)
{
    setAutoFillBackground(true);
}

void WindowWidget::closeEvent(QCloseEvent* event)
{
    if (window_.closeRequested()) {
        event->accept();
    } else {
        event->ignore();
    }
}

bool MessageReceiver::event(QEvent* event)
{
    if (event->type() == WindowMessageEvent::eventType()) {
        const auto* message = static_cast<WindowMessageEvent*>(event);
        window_.dispatchMessage(message->message, message->wParam, message->lParam);
        return true;
    }
    return QObject::event(event);
}

} // namespace stochord
