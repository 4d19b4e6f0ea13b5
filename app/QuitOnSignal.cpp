#include "app/QuitOnSignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace stochord {

namespace {

int pipeEnds[2] = {-1, -1};

// All a handler may do: write the signal's number into the pipe.
void onSignal(int number)
{
    const unsigned char byte = static_cast<unsigned char>(number);
    static_cast<void>(::write(pipeEnds[1], &byte, 1));
}

} // namespace

QuitOnSignal::QuitOnSignal(std::initializer_list<int> numbers)
{
    if (pipeEnds[0] < 0 && ::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [] {
        unsigned char byte = 0;
        while (::read(pipeEnds[0], &byte, 1) == 1) {
        }
        QCoreApplication::exit(128 + byte);
    });
    for (const int number : numbers) {
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(number, &action, nullptr);
    }
}

QuitOnSignal::~QuitOnSignal() = default;

} // namespace stochord
