#pragma once

#include "transport/MidiSink.h"

#include <cstdint>
#include <vector>

namespace stochord {

// The messages one source has for a process cycle, held so that two sources
// (the piece and its clock) can be merged into the port in frame order, as
// JACK wants them. Room is made once, before the real-time thread uses it;
// past it, a message is refused as a full port buffer would.
class CycleEvents : public MidiSink {
public:
    struct Message {
        std::uint32_t frame;
        std::uint8_t size;
        std::uint8_t bytes[3];
    };

    explicit CycleEvents(std::size_t room = 4096) { messages_.reserve(room); }

    bool write(std::uint32_t frame, const std::uint8_t* bytes, std::uint32_t size) override
    {
        if (size == 0 || size > 3 || messages_.size() == messages_.capacity())
            return false;
        Message m{frame, static_cast<std::uint8_t>(size), {0, 0, 0}};
        for (std::uint32_t i = 0; i < size; ++i)
            m.bytes[i] = bytes[i];
        messages_.push_back(m);
        return true;
    }

    const std::vector<Message>& messages() const { return messages_; }
    void clear() { messages_.clear(); }
    // Leaves out what comes after `frame`.
    void dropAfter(std::uint32_t frame)
    {
        while (!messages_.empty() && messages_.back().frame > frame)
            messages_.pop_back();
    }

    // Both in frame order into `out`, `first`'s messages before `second`'s at
    // one frame; clears both.
    static void merge(CycleEvents& first, CycleEvents& second, MidiSink& out)
    {
        const auto& a = first.messages_;
        const auto& b = second.messages_;
        std::size_t i = 0;
        std::size_t j = 0;
        while (i < a.size() || j < b.size()) {
            const bool fromFirst = j == b.size() || (i < a.size() && a[i].frame <= b[j].frame);
            const Message& m = fromFirst ? a[i++] : b[j++];
            static_cast<void>(out.write(m.frame, m.bytes, m.size));
        }
        first.clear();
        second.clear();
    }

private:
    std::vector<Message> messages_;
};

} // namespace stochord
