#include "playback/FluidLog.h"

#include <fluidsynth.h>

#include <deque>
#include <mutex>

namespace stochord {

namespace {

constexpr std::size_t kKept = 32;

struct LogState {
    std::mutex mutex;
    std::deque<FluidLog::Message> recent;
    FluidLog::Sink sink;
};

LogState& state()
{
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

void receive(int level, const char* message, void*)
{
    const FluidLog::Level ours = levelOf(level);
    const std::string text = message ? message : "";
    FluidLog::Sink sink;
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        s.recent.push_back({ours, text});
        if (s.recent.size() > kKept)
            s.recent.pop_front();
        sink = s.sink;
    }
    if (sink)
        sink(ours, text);
}

} // namespace

void FluidLog::install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
            fluid_set_log_function(level, receive, nullptr);
    });
}

void FluidLog::setSink(Sink sink)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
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
    s.recent.clear();
}

} // namespace stochord
