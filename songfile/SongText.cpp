/*
 * Builds a plain-text listing of a song in one string: the mode line, then for each track a
 * settings line and its two weight tables. songAsText drives it, the small helpers turn numeric
 * codes into names, and appendTable groups table entries into lines.
 */
#include "songfile/SongText.h"

#include "model/MusicVocabulary.h"
#include "model/PatchNames.h"
#include "model/Windows1252.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace stochord {

namespace {

std::string keyText(unsigned key, unsigned octave)
{
    if (key >= kKeyCount)
        return "key " + std::to_string(key);
    // A bad octave must not reach noteName, so index 2 stands in for it; the track's settings line
    // still shows the real number.
    return noteName(key, octave < kOctaveCount ? octave : 2);
}

std::string lengthText(unsigned code)
{
    return code < kRhythmCount ? std::string(rhythmName(code)) : "length " + std::to_string(code);
}

std::string octaveText(unsigned octave)
{
    return octave < kOctaveCount ? octaveRadioTexts()[octave] : "index " + std::to_string(octave);
}

// Quoted, with control characters escaped so a description cannot move a terminal's cursor.
std::string quotedText(std::string_view utf8)
{
    std::string out = "\"";
    for (char ch : utf8) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative, pass the test for
        // control characters and be escaped.
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x20 || b == 0x7F || ch == '"' || ch == '\\') {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", b);
            out += escape;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

template <typename Name>
void appendTable(std::string& out, std::string_view label, const WeightTable& table, Name name)
{
    const auto& entries = table.entries();
    if (entries.empty()) {
        out += "  " + std::string(label) + ": none\n";
        return;
    }
    // Each pass prints one run of neighbouring entries with equal from: values 3, 3, 5 give two
    // lines, but 3, 5, 3 give three. The inner loop accepts at least the entry at first, so first
    // moves on and the loop ends.
    for (std::size_t first = 0; first < entries.size();) {
        const std::uint8_t from = entries[first].from;
        out += "  " + std::string(label);
        if (from != WeightEntry::kFromNone)
            out += " from " + name(from);
        out += ":";
        std::size_t i = first;
        for (; i < entries.size() && entries[i].from == from; ++i)
            out += (i == first ? " " : ", ") + name(entries[i].to) + " " + std::to_string(entries[i].weight);
        out += "\n";
        first = i;
    }
}

} // namespace

std::string songAsText(const SongState& song)
{
    std::string out = "Mode: " + std::string(songModeName(song.mode)) + "\n";
    const auto& tracks = song.tracks.tracks();
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const Track& t = tracks[i];
        const std::string_view patch = patchName(t.patch);
        out += "Track " + std::to_string(i + 1) + ": measures " + std::to_string(t.startMeasure) + "-" +
               std::to_string(t.endMeasure) + ", channel " + std::to_string(t.channel) + ", patch " +
               std::to_string(t.patch) + (patch.empty() ? "" : " \"" + std::string(patch) + "\"") +
               ", tempo " + std::to_string(t.tempo) + ", metre " + std::to_string(t.timeSigNumerator) + "/" +
               std::to_string(t.timeSigDenominator) + ", octave " + octaveText(t.octave) + ", volume " +
               std::to_string(t.volume) + ", " + quotedText(windows1252ToUtf8(t.descriptionText())) + "\n";
        // Key names depend on the track's octave, so the lambda carries it along; lengths need no
        // such context and pass lengthText directly.
        const unsigned octave = t.octave;
        appendTable(out, "notes", t.noteTable, [octave](unsigned key) { return keyText(key, octave); });
        appendTable(out, "lengths", t.rhythmTable, lengthText);
    }
    return out;
}

} // namespace stochord
