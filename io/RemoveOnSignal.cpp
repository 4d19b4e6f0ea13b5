/*
 * Deletes registered files when a signal ends the process. Each RemoveOnSignal puts a path pointer
 * in one slot of a fixed global table, which the handler walks before restoring the default action
 * and raising the signal again. Nothing is deleted on a signal unless install() has set the
 * handler for it.
 */
#include "io/RemoveOnSignal.h"

#include <array>
#include <atomic>
#include <csignal>
#include <pthread.h>
#include <unistd.h>

namespace stochord {

namespace {

// Read by the handler: lock-free atomics are the only shared state a signal
// handler may touch.
std::array<std::atomic<const char*>, RemoveOnSignal::kSlots> watched{};
static_assert(std::atomic<const char*>::is_always_lock_free);

extern "C" void removeWatchedFiles(int signal)
{
    for (auto& slot : watched) {
        if (const char* path = slot.load())
            ::unlink(path);
    }
    // Die of the signal itself, so the parent sees why we stopped.
    struct sigaction fallback {};
    // The signal is blocked while its handler runs, so the one raised below stays pending and
    // takes its default action once the handler returns.
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
}

} // namespace

bool RemoveOnSignal::installForTerminatingSignals()
{
    bool installed = true;
    // install() stands left of && so that one failure does not keep the remaining signals from
    // being tried.
    for (int signal : kTerminatingSignals)
        installed = install({signal}) && installed;
    return installed;
}

bool RemoveOnSignal::install(std::initializer_list<int> signals)
{
    struct sigaction action {};
    action.sa_handler = removeWatchedFiles;
    sigemptyset(&action.sa_mask);
    for (int signal : signals)
        sigaddset(&action.sa_mask, signal);
    bool installed = true;
    for (int signal : signals)
        installed = ::sigaction(signal, &action, nullptr) == 0 && installed;
    return installed;
}

TerminatingSignalsHeld::TerminatingSignalsHeld()
{
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : RemoveOnSignal::kTerminatingSignals)
        sigaddset(&held, signal);
    ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

// Restores the saved mask instead of unblocking, so signals blocked beforehand, or by an outer
// holder, stay blocked.
TerminatingSignalsHeld::~TerminatingSignalsHeld()
{
    ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

RemoveOnSignal::RemoveOnSignal(const std::string& path)
{
    for (int i = 0; i < kSlots; ++i) {
        // Reset on each turn, because a failed exchange overwrites it with the pointer found in
        // the slot.
        const char* empty = nullptr;
        if (watched[static_cast<std::size_t>(i)].compare_exchange_strong(empty, path.c_str())) {
            slot_ = i;
            return;
        }
    }
}

RemoveOnSignal::~RemoveOnSignal()
{
    release();
}

void RemoveOnSignal::release()
{
    // With slot_ at -1 there is nothing to clear, so a second call, or an object that found no
    // free slot, cannot empty another's slot.
    if (slot_ >= 0)
        watched[static_cast<std::size_t>(slot_)].store(nullptr);
    slot_ = -1;
}

} // namespace stochord
