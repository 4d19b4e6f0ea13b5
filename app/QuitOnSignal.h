#pragma once

#include <initializer_list>
#include <memory>

class QSocketNotifier;

namespace stochord {

// Turns the given signals into a quit of the application's event loops (all
// of them, a modal dialog's too), so that windows and what they play are
// closed as on Exit instead of the process ending under them. Made after the
// application object, in the thread that runs it.
class QuitOnSignal {
public:
    explicit QuitOnSignal(std::initializer_list<int> numbers);
    ~QuitOnSignal();
    QuitOnSignal(const QuitOnSignal&) = delete;
    QuitOnSignal& operator=(const QuitOnSignal&) = delete;

private:
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace stochord
