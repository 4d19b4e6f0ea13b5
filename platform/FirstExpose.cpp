#include "platform/FirstExpose.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <memory>
#include <utility>

namespace stochord {

namespace {

// Watches the widget until it has a native window, then that window until
// its first expose; runs the work once, whichever way comes first.
class ExposeWatch final : public QObject {
public:
    ExposeWatch(QWidget& window, std::function<void()> work)
        : QObject(&window), window_(&window), work_(std::move(work))
    {
        if (!watchNativeWindow())
            window.installEventFilter(this);
    }

    // From the event loop, and only once: the work may open message boxes.
    void finish()
    {
        if (done_)
            return;
        done_ = true;
        QTimer::singleShot(0, this, [this] {
            auto work = std::move(work_);
            deleteLater();
            if (work)
                work();
        });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Show) {
            if (watchNativeWindow())
                window_->removeEventFilter(this);
        } else if (watched == native_ && event->type() == QEvent::Expose && native_->isExposed()) {
            native_->removeEventFilter(this);
            finish();
        }
        return false;
    }

private:
    bool watchNativeWindow()
    {
        native_ = window_->windowHandle();
        if (native_ == nullptr)
            return false;
        if (native_->isExposed()) {
            finish();
            return true;
        }
        native_->installEventFilter(this);
        return true;
    }

    QPointer<QWidget> window_;
    QPointer<QWindow> native_;
    std::function<void()> work_;
    bool done_ = false;
};

} // namespace

void runOnceExposed(QWidget& window, std::function<void()> work, std::chrono::milliseconds latest)
{
    QPointer<ExposeWatch> watch = new ExposeWatch(window, std::move(work));
    QTimer::singleShot(latest, watch.data(), [watch] {
        if (watch)
            watch->finish();
    });
}

} // namespace stochord
