#pragma once

#include <memory>

class QSocketNotifier;

namespace stochord {

// While it lives, every signal that would end the program quits the
// application's event loops instead (all of them, a modal dialog's too), so
// that the windows close and what plays is stopped as on Exit; the handlers
// before it come back when it goes. After the run, main() ends the program by
// the signal caught, as the signal would have (finishAsSignalled). Made in the
// thread that runs the application.
class QuitOnSignal {
public:
    QuitOnSignal();
    ~QuitOnSignal();
    QuitOnSignal(const QuitOnSignal&) = delete;
    QuitOnSignal& operator=(const QuitOnSignal&) = delete;

    // The signal a QuitOnSignal caught in this run, or 0.
    static int caught();
    // When one was caught: ends the process by it (default action). Else returns.
    static void finishAsSignalled();

private:
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace stochord
