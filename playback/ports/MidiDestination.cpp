/*
 * Turns port destinations into text and back, and picks one out of a list by given words. The
 * written form is the API word, a colon and the raw name, which parsing takes apart again; the
 * shown form differs only in escaping the name. Searching accepts either form before it tries
 * names alone. No state is kept: each listing asks both APIs afresh, and a search sees only the
 * list it is handed.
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

std::string printableName(std::string_view name)
{
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        // A whole UTF-8 character of two to four bytes, but not U+0080..U+009F (controls).
        std::size_t length = byte >= 0xC2 && byte <= 0xDF   ? 2
                             : byte >= 0xE0 && byte <= 0xEF ? 3
                             : byte >= 0xF0 && byte <= 0xF4 ? 4
                                                            : 1;
        // A character cut short by the end of the name is not whole, so no byte past the end is
        // read and its lead byte is escaped alone.
        bool whole = length > 1 && i + length <= name.size();
        for (std::size_t k = 1; whole && k < length; ++k)
            whole = (static_cast<unsigned char>(name[i + k]) & 0xC0) == 0x80;
        // The bytes C2 85 (U+0085) fail here and come out as "\xc2\x85", one byte in each turn of
        // the loop.
        if (whole && !(byte == 0xC2 && static_cast<unsigned char>(name[i + 1]) < 0xA0)) {
            out.append(name.substr(i, length));
            i += length - 1;
        } else if (byte == '\\') {
            // Doubled, so that a backslash followed by an n in a name differs from an escaped
            // newline.
            out += "\\\\";
        } else if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte >= 0x7F) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

std::string MidiDestination::shownText() const
{
    return std::string(apiWord(api)) + ":" + printableName(name);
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
        // The text must be longer than the prefix, so "jack:" without a name is refused. Later
        // colons stay in the name: "jack:a:b" gives "a:b".
        if (text.size() > prefix.size() && text.substr(0, prefix.size()) == prefix)
            return MidiDestination{api, std::string(text.substr(prefix.size()))};
    }
    return std::nullopt;
}

std::optional<MidiDestination> findMidiDestination(std::string_view words,
                                                   const std::vector<MidiDestination>& destinations)
{
    // Empty words are part of every name, so a lone destination would otherwise match them.
    if (words.empty())
        return std::nullopt;
    for (const MidiDestination& d : destinations) {
        if (d.text() == words || d.shownText() == words)
            return d;
    }
    // Then the name alone, then a part of it: each only when one destination has it.
    const auto unique = [&](auto&& matches) -> std::optional<MidiDestination> {
        std::optional<MidiDestination> found;
        for (const MidiDestination& d : destinations) {
            if (!matches(d.name))
                continue;
            if (found)
                return std::nullopt;
            found = d;
        }
        return found;
    };
    // An exact name rules out the partial search: given "Synth" and "Synth 2", the words "Synth"
    // find the first although both contain them. The same name on both APIs gives nullopt.
    bool named = false;
    for (const MidiDestination& d : destinations)
        named = named || d.name == words;
    if (named)
        return unique([&](const std::string& name) { return name == words; });
    return unique([&](const std::string& name) { return name.find(words) != std::string::npos; });
}

} // namespace stochord
