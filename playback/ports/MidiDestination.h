#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stochord {

enum class MidiApi { Jack, Alsa };

// "jack" or "alsa", as destinations are written.
std::string_view apiWord(MidiApi api);

// An input port of another program that a take can be played to, written
// "API:NAME" ("jack:midi-monitor:input", "alsa:Midi Through:Midi Through Port-0").
struct MidiDestination {
    MidiApi api = MidiApi::Jack;
    std::string name; // the port's full name in its API: JACK's "client:port", ALSA's "client:port" names

    std::string text() const;
    // text() as one printable line: see printableName.
    std::string shownText() const;
    bool operator==(const MidiDestination&) const = default;
};

// A port name as it is shown: a name may hold any byte, so a newline,
// a terminal's escape sequence or a byte that is not UTF-8 is written
// "\n", "\x1b", "\xff" (and a backslash "\\"), keeping every name one line
// that cannot stand for another.
std::string printableName(std::string_view name);

// Where a take goes on a MIDI API: the port named "Stochord" of our own that
// other programs connect to, and also connected to `destination` when there is one.
struct MidiPortTarget {
    MidiApi api = MidiApi::Jack;
    std::optional<std::string> destination; // a name as MidiDestination has it
};

// The input ports there are now: JACK's (when a server runs), then the ALSA
// sequencer's (when the device is there); never Stochord's own.
std::vector<MidiDestination> listMidiDestinations();

// The one destination `words` names: a whole "API:NAME" line (as text() or
// shownText() writes it), or the NAME part
// when only one destination has it, or a unique part of one NAME. Nullopt
// when none or several match.
std::optional<MidiDestination> findMidiDestination(std::string_view words,
                                                   const std::vector<MidiDestination>& destinations);

// Parses "API:NAME" as written by text(); nullopt for an unknown API.
std::optional<MidiDestination> parseMidiDestination(std::string_view text);

// Our own client's name and its port's, on either API.
inline constexpr const char* kOwnPortName = "Stochord";

} // namespace stochord
