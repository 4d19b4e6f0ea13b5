#pragma once

#include "midi/TimedMidiEvents.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

namespace stochord {

// What has been sent to a port that would keep sounding if sending stopped
// now: the notes on, counted per channel and key, and the channels used.
// Fixed size, no allocation while counting, so the JACK process thread can
// keep it.
class SoundingNotes {
public:
    // Counts an event as sent.
    void sent(const TimedMidiEvent& event);

    // The messages that leave nothing sounding: a note-off for every note on,
    // then All Notes Off on every channel used; in that order. Empties the
    // count of notes (the channels stay used).
    template <typename Send> void silence(Send&& send)
    {
        for (int channel = 0; channel < 16; ++channel) {
            for (int key = 0; key < 128; ++key) {
                for (; on_[channel][key] > 0; --on_[channel][key])
                    send(std::array<std::uint8_t, 3>{std::uint8_t(0x80 | channel), std::uint8_t(key), 0});
            }
        }
        for (int channel = 0; channel < 16; ++channel) {
            if (used_[channel])
                send(std::array<std::uint8_t, 3>{std::uint8_t(0xB0 | channel), kAllNotesOff, 0});
        }
    }

    // The same for the channels whose bit is set in `channels` only.
    template <typename Send> void silenceChannels(std::uint16_t channels, Send&& send)
    {
        for (int channel = 0; channel < 16; ++channel) {
            if ((channels & (1u << channel)) == 0)
                continue;
            for (int key = 0; key < 128; ++key) {
                for (; on_[channel][key] > 0; --on_[channel][key])
                    send(std::array<std::uint8_t, 3>{std::uint8_t(0x80 | channel), std::uint8_t(key), 0});
            }
            if (used_[channel])
                send(std::array<std::uint8_t, 3>{std::uint8_t(0xB0 | channel), kAllNotesOff, 0});
        }
    }

    // Note-offs for every note on, without All Notes Off; empties the count.
    template <typename Send> void release(Send&& send)
    {
        for (int channel = 0; channel < 16; ++channel) {
            for (int key = 0; key < 128; ++key) {
                for (; on_[channel][key] > 0; --on_[channel][key])
                    send(std::array<std::uint8_t, 3>{std::uint8_t(0x80 | channel), std::uint8_t(key), 0});
            }
        }
    }

    bool isOn(int channel, int key) const { return on_[channel & 0x0F][key & 0x7F] > 0; }
    bool anySounding() const;
    void clear();

    static constexpr std::uint8_t kAllNotesOff = 123;

private:
    std::array<std::array<std::uint8_t, 128>, 16> on_{};
    std::bitset<16> used_;
};

} // namespace stochord
