#pragma once

#include "lv2/WorkMessages.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>

namespace stochord::lv2 {

// The song's path: written by the audio thread alone, read there and by
// save(), which hosts may call while run() runs. A sequence lock: the writer
// never waits; a reader that met a write in progress reads again.
class SongPath {
public:
    // Audio thread.
    void set(const char* path, std::uint32_t size)
    {
        sequence_.fetch_add(1, std::memory_order_relaxed); // odd: being written
        std::atomic_thread_fence(std::memory_order_release);
        size_ = size < kMaxPathBytes ? size : kMaxPathBytes;
        std::memcpy(bytes_, path, size_);
        sequence_.fetch_add(1, std::memory_order_release);
    }
    // Audio thread: the writer's own view, no lock needed.
    const char* data() const { return bytes_; }
    std::uint32_t size() const { return size_; }

    // Any thread.
    std::string get() const
    {
        for (;;) {
            const unsigned before = sequence_.load(std::memory_order_acquire);
            if (before % 2 == 0) {
                std::string copy(bytes_, size_ < kMaxPathBytes ? size_ : kMaxPathBytes);
                std::atomic_thread_fence(std::memory_order_acquire);
                if (sequence_.load(std::memory_order_relaxed) == before)
                    return copy;
            }
        }
    }

private:
    std::atomic<unsigned> sequence_{0};
    std::uint32_t size_ = 0;
    char bytes_[kMaxPathBytes] = {};
};

} // namespace stochord::lv2
