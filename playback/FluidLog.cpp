/*
 * Gathers the messages of FluidSynth and, where built in, of ALSA, JACK and GLib into one store
 * for the whole process. Each library has a small receiver that turns its message into a level and
 * a text and hands it to keep(), which stores it and passes it to the sink. A caller takes mark()
 * before an attempt and asks since() afterwards what was logged meanwhile. GLib is diverted just
 * while a GlibMessages object lives, under a lock of its own.
 */
#include "playback/FluidLog.h"

#include <fluidsynth.h>
#ifdef STOCHORD_HAVE_JACK
#include <jack/jack.h>
#endif
#ifdef STOCHORD_HAVE_ALSA
#include <alsa/error.h>
#endif
#ifdef STOCHORD_HAVE_GLIB
#include <glib.h>
#endif

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

namespace stochord {

namespace {

// Also the upper limit of what since() can return, however much one attempt logged.
constexpr std::size_t kKept = 32;

// The mutex guards all the other fields, since messages can come from several threads.
struct LogState {
    std::mutex mutex;
    std::deque<FluidLog::Message> recent;
    std::uint64_t received = 0; // also those no longer kept
    FluidLog::Sink sink;
};

LogState& state()
{
    // Made on first use, which the language keeps to one thread, so a message may come before
    // anything has been set up.
    static LogState instance;
    return instance;
}

FluidLog::Level levelOf(int level)
{
    switch (level) {
    case FLUID_PANIC:
        return FluidLog::Level::Panic;
    case FLUID_ERR:
        return FluidLog::Level::Error;
    case FLUID_WARN:
        return FluidLog::Level::Warning;
    case FLUID_INFO:
        return FluidLog::Level::Info;
    default:
        return FluidLog::Level::Debug;
    }
}

void keep(FluidLog::Level ours, const std::string& text)
{
    // The sink is copied under the lock and called after it is released, so it may call recent()
    // or setSink() without a deadlock. A sink replaced at that moment can still get this one
    // message.
    FluidLog::Sink sink;
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        s.recent.push_back({ours, text});
        ++s.received;
        if (s.recent.size() > kKept)
            s.recent.pop_front();
        sink = s.sink;
    }
    if (sink)
        sink(ours, text);
}

void receive(int level, const char* message, void*)
{
    keep(levelOf(level), message ? message : "");
}

#ifdef STOCHORD_HAVE_ALSA
// ALSA's library, under FluidSynth's ALSA driver, prints its own complaints
// (such as "cannot find card '0'" on a machine without sound) to stderr.
void receiveAlsa(const char*, int, const char*, int, const char* format, ...)
{
    // Longer messages are cut to 511 characters and the closing zero.
    char text[512];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // A negative length means the formatting failed, and the text is then not used. As a warning
    // it ranks below FluidSynth's own errors when a reason for a failed driver is sought.
    if (length >= 0)
        keep(FluidLog::Level::Warning, std::string("ALSA: ") + text);
}
#endif

#ifdef STOCHORD_HAVE_JACK
// JACK's library, under FluidSynth's jack driver, prints "Cannot connect to
// server socket" and the like to stderr where no JACK server runs.
void receiveJackError(const char* message)
{
    keep(FluidLog::Level::Warning, std::string("JACK: ") + (message ? message : ""));
}

void receiveJackInfo(const char* message)
{
    keep(FluidLog::Level::Info, std::string("JACK: ") + (message ? message : ""));
}
#endif

#ifdef STOCHORD_HAVE_GLIB
// Which thread is diverted, how many GlibMessages objects live, and the handler to put back.
struct GlibCapture {
    std::mutex mutex;
    std::thread::id thread;
    int depth = 0;
    GLogFunc previous = nullptr;
    gpointer previousData = nullptr;
};

GlibCapture& glibCapture()
{
    static GlibCapture instance;
    return instance;
}

void receiveGlib(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer)
{
    auto& capture = glibCapture();
    GLogFunc previous = nullptr;
    gpointer previousData = nullptr;
    {
        std::lock_guard lock(capture.mutex);
        // The old handler is picked under the lock but called outside it, so that it may log
        // through GLib itself.
        if (capture.thread != std::this_thread::get_id()) {
            previous = capture.previous;
            previousData = capture.previousData;
        }
    }
    if (previous) {
        previous(domain, level, message, previousData);
        return;
    }
    // The level is a set of bits that may carry flags besides the level itself, so it is tested
    // with a mask and not by equality.
    const bool error = (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL)) != 0;
    keep(error ? FluidLog::Level::Error : FluidLog::Level::Warning,
         std::string(domain ? domain : "GLib") + ": " + (message ? message : ""));
}
#endif

} // namespace

FluidLog::GlibMessages::GlibMessages()
{
#ifdef STOCHORD_HAVE_GLIB
    auto& capture = glibCapture();
    std::lock_guard lock(capture.mutex);
    // One thread is captured at a time; another meanwhile is left as it was.
    if (capture.depth++ == 0) {
        // A message arriving on another thread during these lines waits for the lock, and then
        // finds both the thread and the old handler set.
        capture.thread = std::this_thread::get_id();
        capture.previous = g_log_set_default_handler(receiveGlib, nullptr);
        capture.previousData = nullptr;
    }
#endif
}

FluidLog::GlibMessages::~GlibMessages()
{
#ifdef STOCHORD_HAVE_GLIB
    auto& capture = glibCapture();
    std::lock_guard lock(capture.mutex);
    // With two objects alive the first to go lowers the depth from 2 to 1 and changes nothing
    // else; the last one puts the old handler back.
    if (--capture.depth == 0) {
        static_cast<void>(g_log_set_default_handler(capture.previous, capture.previousData));
        capture.thread = {};
    }
#endif
}

void FluidLog::install()
{
    static std::once_flag once;
    // A second caller arriving meanwhile waits until the handlers are in place.
    std::call_once(once, [] {
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
            fluid_set_log_function(level, receive, nullptr);
#ifdef STOCHORD_HAVE_ALSA
        // Should ALSA refuse, its messages simply go to stderr as before.
        static_cast<void>(snd_lib_error_set_handler(receiveAlsa));
#endif
#ifdef STOCHORD_HAVE_JACK
        jack_set_error_function(receiveJackError);
        jack_set_info_function(receiveJackInfo);
#endif
    });
}

void FluidLog::setSink(Sink sink)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // An empty sink ends the passing on; messages are still kept.
    s.sink = std::move(sink);
}

std::vector<FluidLog::Message> FluidLog::recent()
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return {s.recent.begin(), s.recent.end()};
}

void FluidLog::clear()
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // The count of received messages stays, so marks taken earlier remain usable.
    s.recent.clear();
}

std::uint64_t FluidLog::mark()
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.received;
}

std::vector<FluidLog::Message> FluidLog::since(std::uint64_t mark)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // With 100 received and a mark of 60, 40 are newer but at most 32 are kept, so 32 come back. A
    // mark above the count gives 0 instead of wrapping round.
    const std::uint64_t newer = s.received > mark ? s.received - mark : 0;
    const auto count = static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(newer, s.recent.size()));
    return {s.recent.end() - count, s.recent.end()};
}

} // namespace stochord
