#pragma once

#include <QEvent>
#include <QWidget>

#include <cstdint>

namespace stochord {

class TWindow;

// A window message travelling through Qt's event queue (see MessagePoster).
class WindowMessageEvent : public QEvent {
public:
    static QEvent::Type eventType();
    WindowMessageEvent(unsigned number, std::intptr_t first, std::intptr_t second)
        : QEvent(eventType()), message(number), wParam(first), lParam(second)
    {
    }
    unsigned message;
    std::intptr_t wParam;
    std::intptr_t lParam;
};

// The Qt widget of a top-level TWindow: passes close requests through the
// window's close check.
class WindowWidget : public QWidget {
public:
    explicit WindowWidget(TWindow& window, QWidget* parent);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TWindow& window_;
};

// Receives posted window messages for a TWindow on the GUI thread.
class MessageReceiver : public QObject {
public:
    explicit MessageReceiver(TWindow& window) : window_(window) {}
    bool event(QEvent* event) override;

private:
    TWindow& window_;
};

} // namespace stochord
