#pragma once

#include <csignal>
#include <initializer_list>
#include <string>

namespace stochord {

// Names a file to delete should the process be stopped by one of the signals
// given to install(), for as long as this object lives. The handler deletes
// every file named, then lets the signal end the process as it would have.
// Meant for half-written temporary files; at most kSlots at once (more are
// simply not watched).
class RemoveOnSignal {
public:
    static constexpr int kSlots = 16;

    // Every signal whose default action ends the process, but for the faults
    // (SIGSEGV and the like, which the sanitizers report) and SIGXFSZ, which the
    // programs ignore so that a write over the file size limit fails and is
    // reported.
    static constexpr int kTerminatingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGPIPE, SIGUSR1,
                                                  SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPOLL};

    // Installs the handler for these signals; false when one could not be installed.
    static bool install(std::initializer_list<int> signalNumbers);
    // The same for every signal of kTerminatingSignals: what both programs do
    // at start-up, so that any signal that ends them takes their half-written
    // files with it (the exit status stays the signal's, 128 + its number in
    // a shell).
    static bool installForTerminatingSignals();

    // `path` must outlive this object.
    explicit RemoveOnSignal(const std::string& path);
    ~RemoveOnSignal();
    RemoveOnSignal(const RemoveOnSignal&) = delete;
    RemoveOnSignal& operator=(const RemoveOnSignal&) = delete;

    // Stops watching before the object goes (the file was kept or removed).
    void release();

private:
    int slot_ = -1;
};

// Holds the terminating signals back for as long as it lives, on this thread:
// made around creating a file and watching it, so that no signal falls
// between the two and leaves the file behind.
class TerminatingSignalsHeld {
public:
    TerminatingSignalsHeld();
    ~TerminatingSignalsHeld();
    TerminatingSignalsHeld(const TerminatingSignalsHeld&) = delete;
    TerminatingSignalsHeld& operator=(const TerminatingSignalsHeld&) = delete;

private:
    sigset_t previous_{};
};

} // namespace stochord
