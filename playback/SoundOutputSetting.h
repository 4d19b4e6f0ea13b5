#pragma once

#include <string>

namespace stochord {

// Where Generate's sound goes: the built-in synthesizer, or a MIDI output to
// other programs. Plain data; the program keeps it between runs.
struct SoundOutputSetting {
    enum class Kind { BuiltIn, MidiPort };

    Kind kind = Kind::BuiltIn;
    std::string soundFont;        // empty: the standard one
    std::string audioDriver;      // empty: automatic (each in turn)
    std::string portApi = "jack"; // our own port's API: "jack" or "alsa"
    std::string destination;      // "API:NAME" to connect to; empty: our own port only
    // On a JACK port: whose time the take keeps (its own, the JACK
    // transport's, the Link session's), and MIDI clock beside it.
    bool followTransport = false;
    bool followLink = false;
    bool sendClock = false;

    bool operator==(const SoundOutputSetting&) const = default;
};

} // namespace stochord
