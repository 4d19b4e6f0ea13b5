/*
 * Turns a terminating signal into an orderly end of the Qt event loops. The handler stores the
 * number and writes a byte to a pipe, the notifier wakes in the event loop and calls exit there,
 * and finishAsSignalled later raises the signal again.
 */
#include "app/QuitOnSignal.h"

#include "io/RemoveOnSignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <array>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace stochord {

namespace {

constexpr auto& kSignals = RemoveOnSignal::kTerminatingSignals;

int pipeEnds[2] = {-1, -1};
std::atomic<int> caughtSignal = 0;
std::array<struct sigaction, std::size(kSignals)> before{};

// All a handler may do: note the signal and wake the event loop.
void onSignal(int number)
{
    caughtSignal = number;
    const unsigned char byte = 1;
    static_cast<void>(::write(pipeEnds[1], &byte, 1));
}

} // namespace

QuitOnSignal::QuitOnSignal()
{
    // The pipe is made once and kept for later instances. If it cannot be made, no handlers are
    // installed and signals act as before.
    if (pipeEnds[0] < 0 && ::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [] {
        unsigned char byte = 0;
        // Empties the pipe, or the notifier would fire again; the non-blocking read ends the loop.
        while (::read(pipeEnds[0], &byte, 1) == 1) {
        }
        // Signal 15 gives exit code 143.
        QCoreApplication::exit(128 + caughtSignal.load());
    });
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(kSignals[i], &action, &before[i]);
    }
}

QuitOnSignal::~QuitOnSignal()
{
    if (!notifier_)
        return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &before[i], nullptr);
}

int QuitOnSignal::caught()
{
    return caughtSignal.load();
}

void QuitOnSignal::finishAsSignalled()
{
    const int number = caught();
    if (number == 0)
        return;
    std::signal(number, SIG_DFL);
    std::raise(number);
}

} // namespace stochord
