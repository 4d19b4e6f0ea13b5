/*
 * Turns the ports of both MIDI APIs into one list and finds the entry that a user's words mean.
 * The "API:NAME" form is built and parsed with the same API words, so a destination's text reads
 * back as the same destination.
 */
#include "playback/ports/MidiDestination.h"

#include "playback/ports/AlsaMidiSequencer.h"
#include "playback/ports/JackMidiSequencer.h"

namespace stochord {

std::string_view apiWord(MidiApi api)
{
    return api == MidiApi::Jack ? "jack" : "alsa";
}

std::string MidiDestination::text() const
{
    return std::string(apiWord(api)) + ":" + name;
}

std::vector<MidiDestination> listMidiDestinations()
{
    std::vector<MidiDestination> all;
    for (std::string& name : jackMidiInputs())
        all.push_back({MidiApi::Jack, std::move(name)});
    for (std::string& name : alsaMidiInputs())
        all.push_back({MidiApi::Alsa, std::move(name)});
    return all;
}

std::optional<MidiDestination> parseMidiDestination(std::string_view text)
{
    for (const MidiApi api : {MidiApi::Jack, MidiApi::Alsa}) {
        const std::string prefix = std::string(apiWord(api)) + ":";
        // "jack:synth:in" gives the name "synth:in", colons included; "jack:" alone is refused, as
        // its name would be empty.
        if (text.size() > prefix.size() && text.substr(0, prefix.size()) == prefix)
            return MidiDestination{api, std::string(text.substr(prefix.size()))};
    }
    return std::nullopt;
}

std::optional<MidiDestination> findMidiDestination(std::string_view words,
                                                   const std::vector<MidiDestination>& destinations)
{
    // Every name contains the empty string, so a lone destination would otherwise match.
    if (words.empty())
        return std::nullopt;
    for (const MidiDestination& d : destinations) {
        if (d.text() == words)
            return d;
    }
    // Then the name alone, then a part of it: each only when one destination has it.
    const auto unique = [&](auto&& matches) -> std::optional<MidiDestination> {
        std::optional<MidiDestination> found;
        for (const MidiDestination& d : destinations) {
            if (!matches(d.name))
                continue;
            // A second match makes the words ambiguous.
            if (found)
                return std::nullopt;
            found = d;
        }
        return found;
    };
    // A whole name beats a part: "synth:in" finds that port even beside "synth:in2". If both APIs
    // have it, the answer is nullopt, with no fall back to parts.
    bool named = false;
    for (const MidiDestination& d : destinations)
        named = named || d.name == words;
    if (named)
        return unique([&](const std::string& name) { return name == words; });
    return unique([&](const std::string& name) { return name.find(words) != std::string::npos; });
}

} // namespace stochord
