#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace stochord {

// FluidSynth reports through a process-wide log, and ALSA's library beneath it
// prints to stderr; this sends both to us instead. Messages are kept (the most recent few) and, when a sink
// is set, passed on to it on whatever thread FluidSynth logged from.
class FluidLog {
public:
    enum class Level { Panic, Error, Warning, Info, Debug };
    struct Message {
        Level level;
        std::string text;
    };
    using Sink = std::function<void(Level, std::string_view)>;

    // Takes over FluidSynth's log. Idempotent; every entry point into
    // FluidSynth calls it before its first FluidSynth call.
    static void install();

    static void setSink(Sink sink);
    static std::vector<Message> recent();
    static void clear();

    // The number of messages received so far; with since() it gives what one
    // attempt logged (of the most recent few).
    static std::uint64_t mark();
    static std::vector<Message> since(std::uint64_t mark);

    // While it lives, GLib's messages from this thread come here too: the
    // instrument-file library under FluidSynth reports a file it cannot
    // read as a failed assertion on stderr before FluidSynth says anything.
    // Messages from other threads go where they went before.
    class GlibMessages {
    public:
        GlibMessages();
        ~GlibMessages();
        GlibMessages(const GlibMessages&) = delete;
        GlibMessages& operator=(const GlibMessages&) = delete;
    };
};

} // namespace stochord
