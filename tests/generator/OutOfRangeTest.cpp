/*
 * Generates songs whose track settings lie outside what a MIDI file can carry and checks the value
 * written in their place. Each table case alters one plain track, generates the file, parses it
 * with readMidi and compares one detail as text. The helpers rely on the layout of the result:
 * track chunk 0 holds tempo and metre, and the song's own tracks start at chunk 1. A last test
 * puts many such settings into one song and also looks at the raw bytes.
 */
#include "generator/SongWriter.h"

#include "tests/generator/MidiBytes.h"
#include "tests/generator/MidiChecker.h"
#include "tests/generator/SongFixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace stochord {
namespace {

using namespace test;

// The meta type counts only for status 0xFF. The pointer refers into file and is valid only while
// that lives; it is null when nothing matches.
const MidiEvent* firstEvent(const MidiFileSummary& file, std::size_t track, std::uint8_t status,
                            std::uint8_t metaType = 0)
{
    for (const auto& e : file.tracks.at(track))
        if (e.status == status && (status != 0xFF || e.metaType == metaType))
            return &e;
    return nullptr;
}

// The mask drops the channel, which stays visible in the result: channel 16 is written as 15,
// giving CF.
std::string programChange(const MidiFileSummary& file)
{
    for (const auto& e : file.tracks.at(1))
        if ((e.status & 0xF0) == 0xC0)
            return hex(bytes({e.status, e.data[0]}));
    return "none";
}

std::string firstNote(const MidiFileSummary& file)
{
    for (const auto& e : file.tracks.at(1))
        if ((e.status & 0xF0) == 0x90)
            return hex(bytes({e.status, e.data[0], e.data[1]}));
    return "none";
}

// The bytes after the tick are the numerator, the denominator as a power of two, the MIDI clocks
// per click and the thirty-seconds per quarter. Denominator 2 gives 01 and 96 / 2 = 48 clocks, hex
// 30.
std::string metre(const MidiFileSummary& file)
{
    const MidiEvent* e = firstEvent(file, 0, 0xFF, 0x58);
    return e == nullptr ? "none"
                        : std::to_string(e->tick) + ": " + hex(std::string(e->data.begin(), e->data.end()));
}

// The three bytes are microseconds per quarter note. At 4 bpm they are 60000000 / 4 = 15000000,
// hex E4E1C0; 3 bpm would need 20000000, more than 24 bits hold. At 65535 bpm the quotient is cut
// to 915, hex 000393.
std::string tempo(const MidiFileSummary& file)
{
    const MidiEvent* e = firstEvent(file, 0, 0xFF, 0x51);
    return e == nullptr ? "none" : hex(std::string(e->data.begin(), e->data.end()));
}

// The program change stands where the track starts playing, so its tick shows the start measure in
// use.
std::string programTick(const MidiFileSummary& file)
{
    for (const auto& e : file.tracks.at(1))
        if ((e.status & 0xF0) == 0xC0)
            return std::to_string(e.tick);
    return "none";
}

TEST(SongWriterOutOfRange, EachValueIsBroughtToTheNearestOneTheFileCanCarry)
{
    struct Case {
        const char* name;
        std::function<void(TrackSpec&)> change;
        std::function<std::string(const MidiFileSummary&)> look;
        std::string expected;
    };
    const Case cases[] = {
        {"channel 0 plays on channel 1", [](TrackSpec& t) { t.channel = 0; }, programChange, "C0 00"},
        {"channel 17 plays on channel 16", [](TrackSpec& t) { t.channel = 17; }, programChange, "CF 00"},
        {"channel 255 plays on channel 16", [](TrackSpec& t) { t.channel = 255; }, programChange, "CF 00"},
        {"patch 127 stays", [](TrackSpec& t) { t.patch = 127; }, programChange, "C0 7F"},
        {"the drum entry carries program 0", [](TrackSpec& t) { t.patch = 128; }, programChange, "C0 00"},
        {"patch 255 carries program 0", [](TrackSpec& t) { t.patch = 255; }, programChange, "C0 00"},
        {"volume 128 is velocity 127", [](TrackSpec& t) { t.volume = 128; }, firstNote, "90 24 7F"},
        {"volume 255 is velocity 127", [](TrackSpec& t) { t.volume = 255; }, firstNote, "90 24 7F"},
        {"octave 5 reaches key 120",
         [](TrackSpec& t) {
             // The key is 12 * (octave + 1) plus the note: 72 + 48 = 120, hex 78.
             t.octave = 5;
             t.notes = weights({{48, 1}});
         },
         firstNote, "90 78 50"},
        {"a key above 127 is 127",
         [](TrackSpec& t) {
             // 84 + 48 = 132, which is past the last MIDI key.
             t.octave = 6;
             t.notes = weights({{48, 1}});
         },
         firstNote, "90 7F 50"},
        {"key 255 is 127, not the end",
         [](TrackSpec& t) {
             // 12 + 243 = 255, the largest value of a byte.
             t.octave = 0;
             t.notes = weights({{243, 1}});
         },
         firstNote, "90 7F 50"},
        {"denominator 0 is 1", [](TrackSpec& t) { t.timeSigDenominator = 0; }, metre, "0: 04 00 60 08"},
        {"denominator 3 is 2", [](TrackSpec& t) { t.timeSigDenominator = 3; }, metre, "0: 04 01 30 08"},
        {"denominator 64 is 32", [](TrackSpec& t) { t.timeSigDenominator = 64; }, metre, "0: 04 05 03 08"},
        {"numerator 0 is 1", [](TrackSpec& t) { t.timeSigNumerator = 0; }, metre, "0: 01 02 18 08"},
        {"numerator 128 is 127", [](TrackSpec& t) { t.timeSigNumerator = 128; }, metre, "0: 7F 02 18 08"},
        {"tempo 0 is 4 bpm", [](TrackSpec& t) { t.tempo = 0; }, tempo, "E4 E1 C0"},
        {"tempo 3 is 4 bpm", [](TrackSpec& t) { t.tempo = 3; }, tempo, "E4 E1 C0"},
        {"tempo 65535 stays", [](TrackSpec& t) { t.tempo = 65535; }, tempo, "00 03 93"},
        {"start measure 0 is 1", [](TrackSpec& t) { t.startMeasure = 0; }, programTick, "0"},
        {"start measure 1000 is 999",
         [](TrackSpec& t) {
             // Measure 999 has 998 measures before it, each of 480 ticks in 4/4: 998 * 480 =
             // 479040.
             t.startMeasure = 1000;
             t.endMeasure = 1000;
         },
         programTick, "479040"},
        {"an end below the start plays one measure",
         [](TrackSpec& t) {
             // Four quarter notes fill the single 4/4 measure that remains.
             t.startMeasure = 5;
             t.endMeasure = 2;
         },
         [](const MidiFileSummary& f) { return std::to_string(f.notesIn(1)); }, "4"},
        {"an end past 999 stops at 999",
         [](TrackSpec& t) {
             // Rhythm 0 fills a whole measure, so measures 998 and 999 give two notes.
             t.startMeasure = 998;
             t.endMeasure = 60000;
             t.rhythms = weights({{0, 1}});
         },
         [](const MidiFileSummary& f) { return std::to_string(f.notesIn(1)); }, "2"},
    };
    for (const auto& c : cases) {
        // Each case starts from a new track, so a change does not carry over into the next one.
        TrackSpec track = quarterNotesOfKey0({});
        c.change(track);

        const auto file = readMidi(firstGenerateMidi(makeSong(SongMode::ModeRandom, {track}), 0));

        // The lookups need the parsed tracks, so an unsound file ends the test here, while a wrong
        // value below lets the other cases run.
        ASSERT_EQ(file.error, "") << c.name;
        EXPECT_EQ(c.look(file), c.expected) << c.name;
    }
}

TEST(SongWriterOutOfRange, EverySettingOutOfRangeAtOnce_GivesASoundFile)
{
    // The raw bytes are kept because the checks below find each track by its name and read what
    // follows it. There, 78 is a wait of 120 ticks, one quarter, and a note ends as a note-on with
    // velocity 0 under running status. The wait 87 40 is 7 * 128 + 64 = 960 ticks, two measures of
    // 1/1.
    const std::string file = firstGenerateMidi(songOutOfRange(), 0);

    const auto summary = readMidi(file);
    ASSERT_EQ(summary.error, "");
    // "Low": measure 1 of 1/1 at 4 bpm, channel 1, program 0, key and velocity 127.
    EXPECT_EQ(hex(file.substr(file.find("Low") + 3, 22)),
              "00 C0 00 00 90 7F 7F 78 7F 00 00 7F 7F 78 7F 00 00 7F 7F 78 7F 00");
    // "High": measure 3 alone (its end 2 lies before it), in 127/2, channel 16.
    EXPECT_EQ(hex(file.substr(file.find("High") + 4, 8)), "87 40 CF 00 00 9F 54 50");
    // A measure of 127/2 has 127 halves of 240 ticks, so 30480 / 120 = 254 quarters. The note-ons
    // with velocity 0 that end notes are not counted.
    EXPECT_EQ(summary.notesIn(2), 254u); // 30480 ticks of quarters
}

} // namespace
} // namespace stochord
