// The events a port is sent, read from MIDI files built byte by byte here, and
// the names of its destinations.
#include "midi/TimedMidiEvents.h"
#include "midi/SoundingNotes.h"
#include "playback/ports/MidiDestination.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stochord {
namespace {

// Builds one chunk of a MIDI file: the four letters of its type, the length of the body in four
// bytes, then the body. The length is taken from the body itself and so agrees with it, which
// means a test that wants a damaged track has to damage the body.
std::string chunk(const char* type, const std::string& body)
{
    std::string bytes(type, 4);
    const auto n = static_cast<std::uint32_t>(body.size());
    // Most significant byte first, as MIDI files store numbers: a body of 6 bytes gives 00 00 00
    // 06.
    bytes += {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    return bytes + body;
}

// Gives a header chunk of format 1. Only the low byte of the track count is written, so it holds
// for up to 255 tracks; the division goes high byte first, 480 becoming 01 E0.
std::string header(int tracks, int division)
{
    // The braces make a string of exactly six bytes. A plain literal would end at its first zero
    // byte, which is also why the literals in the tests below are given their lengths.
    return chunk("MThd", std::string{0, 1, 0, char(tracks), char(division >> 8), char(division & 0xFF)});
}

using Bytes = std::vector<std::uint8_t>;

// Takes only the first size bytes of the event's array, so whatever stands behind a two-byte
// message can't upset a comparison.
Bytes bytesOf(const TimedMidiEvent& e)
{
    return Bytes(e.bytes.begin(), e.bytes.begin() + e.size);
}

// Deltas are in ticks: 0x60 is 96. The tempo bytes 07 A1 20 are 500000 microseconds a quarter and
// 03 D0 90 are 250000, so tick 96 falls at 0.5 s and tick 192 at 0.5 + 0.25 = 0.75 s.
TEST(TimedMidi, TwoTracks_MergeInTime_WithRunningStatusAndTheTempoMap)
{
    // Division 96. Track 1: tempo 0.5 s a quarter, then 0.25 s from tick 96;
    // a note on at 0 and off at 192, a sysex and a text between. Track 2:
    // program and volume at 0, a note at 96 ended in running status.
    const std::string conductor =
        std::string("\x00\xFF\x51\x03\x07\xA1\x20", 7) + std::string("\x00\x90\x3C\x64", 4) +
        std::string("\x00\xF0\x02\x7E\xF7", 5) + std::string("\x60\xFF\x51\x03\x03\xD0\x90", 7) +
        std::string("\x00\xFF\x01\x01X", 5) + std::string("\x60\x80\x3C\x00", 4) +
        std::string("\x00\xFF\x2F\x00", 4);
    // The fourth piece has no status byte: after the delta 0x60 come 30 00, which take over 0x91
    // from the note before.
    const std::string second = std::string("\x00\xC1\x20", 3) + std::string("\x00\xB1\x07\x46", 4) +
                               std::string("\x60\x91\x30\x50", 4) + std::string("\x60\x30\x00", 3) +
                               std::string("\x00\xFF\x2F\x00", 4);
    const auto read = readTimedMidi(header(2, 96) + chunk("MTrk", conductor) + chunk("MTrk", second));

    ASSERT_TRUE(read.ok) << read.reason;
    struct Want {
        std::uint32_t tick;
        double seconds;
        Bytes bytes;
    };
    // Events at the same tick keep the order of their tracks. The tempo changes, the sysex and the
    // text yield no event, and the note ended in running status comes out with its status put
    // back, still as a note on of velocity 0.
    const std::vector<Want> want{
        {0, 0.0, {0x90, 0x3C, 0x64}},  {0, 0.0, {0xC1, 0x20}},          {0, 0.0, {0xB1, 0x07, 0x46}},
        {96, 0.5, {0x91, 0x30, 0x50}}, {192, 0.75, {0x80, 0x3C, 0x00}}, {192, 0.75, {0x91, 0x30, 0x00}},
    };
    // Stops the test on a wrong count, since the loop below indexes both lists by the same number.
    ASSERT_EQ(read.file.events.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read.file.events[i].tick, want[i].tick);
        EXPECT_DOUBLE_EQ(read.file.events[i].seconds, want[i].seconds);
        EXPECT_EQ(bytesOf(read.file.events[i]), want[i].bytes);
    }
    EXPECT_EQ(read.file.totalTicks, 192u);
    EXPECT_DOUBLE_EQ(read.file.totalSeconds, 0.75);
    // And back: the tick a time falls in.
    EXPECT_EQ(read.file.tempo.tickAt(0.25), 48u);
    // 0.625 s lies 0.125 s past the tempo change at tick 96, half a quarter at 0.25 s, hence 96 +
    // 48 = 144. Times before the start give tick 0.
    EXPECT_EQ(read.file.tempo.tickAt(0.625), 144u);
    EXPECT_EQ(read.file.tempo.tickAt(-1), 0u);
}

// Channel pressure and program change carry one data byte, the other channel
// messages two; a chunk of another kind is passed over and counts as no track.
TEST(TimedMidi, MessagesOfOneDataByte_AndForeignChunks_LeaveTheEventsAfterThemWhole)
{
    const std::string end("\x00\xFF\x2F\x00", 4);
    const std::string notes = std::string("\x00\x90\x3C\x64", 4) + std::string("\x30\x80\x3C\x00", 4) + end;
    // In the first case a reader that took two data bytes for 0xD2 would swallow the delta 0x10 of
    // the next event. In the last one the header promises two tracks, so counting the foreign
    // chunk as one of them would lose the program change.
    const struct {
        const char* what;
        std::string bytes;
        std::vector<Bytes> events;
    } cases[] = {
        {"channel pressure, then running status",
         header(1, 96) + chunk("MTrk", std::string("\x00\xD2\x40", 3) + std::string("\x10\x20", 2) +
                                           std::string("\x10\x92\x30\x50", 4) + end),
         {{0xD2, 0x40}, {0xD2, 0x20}, {0x92, 0x30, 0x50}}},
        {"a program change, then a pitch bend",
         header(1, 96) +
             chunk("MTrk", std::string("\x00\xC3\x05", 3) + std::string("\x00\xE3\x00\x40", 4) + end),
         {{0xC3, 0x05}, {0xE3, 0x00, 0x40}}},
        {"a foreign chunk before the track",
         header(1, 96) + chunk("XFIH", "anything") + chunk("MTrk", notes),
         {{0x90, 0x3C, 0x64}, {0x80, 0x3C, 0x00}}},
        {"a foreign chunk between two tracks",
         header(2, 96) + chunk("MTrk", notes) + chunk("XFKM", std::string(5, '\0')) +
             chunk("MTrk", std::string("\x00\xC1\x20", 3) + end),
         {{0x90, 0x3C, 0x64}, {0xC1, 0x20}, {0x80, 0x3C, 0x00}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto read = readTimedMidi(c.bytes);
        ASSERT_TRUE(read.ok) << read.reason;
        std::vector<Bytes> events;
        for (const TimedMidiEvent& e : read.file.events)
            events.push_back(bytesOf(e));
        // Only bytes and order are compared. In the last case the second track's program change at
        // tick 0 stands between the first track's note on at 0 and its note off at 48.
        EXPECT_EQ(events, c.events);
    }
}

// No tempo is given for tick 0, so the first 960 ticks run at 0.5 s a quarter and end at 1.0 s.
// The next quarter lasts 1 s, up to 2.0 s, and after that a quarter takes 0.25 s: at 2.125 s the
// place is 3 + 0.125 / 0.25 = 3.5 quarters.
TEST(TempoMap, QuartersBetweenTicks_FollowEachTempoAndComeBackToTheirSeconds)
{
    // 480 ticks a quarter; 120 bpm, then 60 bpm from quarter 2 (tick 960), 240 bpm from quarter 3.
    const TempoMap map(480, {{960, 1'000'000}, {1440, 250'000}});
    struct Case {
        double seconds, quarters, quartersPerSecond;
    };
    // At the very moment of a change the new tempo already counts: 1.0 s gives 1 quarter a second,
    // not 2. A negative time stands at quarter 0 with the first tempo.
    const Case cases[] = {
        {0.0, 0.0, 2.0}, {0.25, 0.5, 2.0},  {1.0, 2.0, 1.0},  {1.5, 2.5, 1.0},
        {2.0, 3.0, 4.0}, {2.125, 3.5, 4.0}, {-1.0, 0.0, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_DOUBLE_EQ(map.quartersAt(c.seconds), c.quarters);
        EXPECT_DOUBLE_EQ(map.quartersPerSecondAt(c.seconds), c.quartersPerSecond);
        // Negative times all fall on quarter 0, so there is no way back from it to them.
        if (c.seconds >= 0) {
            EXPECT_DOUBLE_EQ(map.secondsAtQuarters(c.quarters), c.seconds);
        }
    }
    // A quarter that falls between ticks (the seventh clock pulse, 7/24 of a quarter).
    EXPECT_NEAR(map.secondsAtQuarters(7.0 / 24), 7.0 / 48, 1e-12);
}

TEST(TimedMidi, BrokenFiles_AreRefusedWithOneLine)
{
    const std::string end("\x00\xFF\x2F\x00", 4);
    // Whatever is wrong, the reader answers with the same reason. In the last case the track
    // itself is in order and the top bit of the division's first byte, 0xE7, is what marks it as
    // SMPTE time.
    const std::string cases[] = {
        "",
        "RIFF....",
        header(1, 96),                                                      // a track promised, none there
        header(1, 96) + chunk("MTrk", std::string("\x00\x3C\x64", 3)),      // data before any status
        header(1, 96) + chunk("MTrk", std::string("\x00\x90\x3C", 3)),      // cut inside a note
        header(1, 96) + chunk("MTrk", std::string("\x00\xFF\x01\x09X", 5)), // meta longer than its track
        chunk("MThd", std::string{0, 1, 0, 1, char(0xE7), 0x28}) + chunk("MTrk", end), // SMPTE division
    };
    for (const std::string& bytes : cases) {
        const auto read = readTimedMidi(bytes);
        EXPECT_FALSE(read.ok) << bytes.size();
        EXPECT_EQ(read.reason, "The MIDI file cannot be read.");
    }
}

TEST(SoundingNotes, Silence_TurnsOffEveryNoteStillOn_ThenAllNotesOffOnEveryChannelUsed)
{
    SoundingNotes notes;
    const auto event = [](Bytes b) {
        TimedMidiEvent e;
        for (std::size_t i = 0; i < b.size(); ++i)
            e.bytes[i] = b[i];
        e.size = static_cast<std::uint8_t>(b.size());
        return e;
    };
    // Note 60 is switched on twice and never off, so it counts as two sounding notes. Notes 62 and
    // 36 are ended, one by velocity 0 and the other by a real note off.
    for (const Bytes& b : std::vector<Bytes>{{0x90, 60, 100},
                                             {0x90, 60, 90}, // twice on
                                             {0x90, 62, 100},
                                             {0x90, 62, 0}, // off by velocity 0
                                             {0x93, 40, 80},
                                             {0xC5, 7}, // channel 6 only a program
                                             {0x99, 36, 100},
                                             {0x89, 36, 0}})
        notes.sent(event(b));
    EXPECT_TRUE(notes.anySounding());

    std::vector<Bytes> sent;
    notes.silence([&](const std::array<std::uint8_t, 3>& m) { sent.push_back(Bytes(m.begin(), m.end())); });

    // One note off for each time a note was switched on, then controller 123 for channels 0, 3, 5
    // and 9 by their number in the status byte. Channel 5 is there although it only had a program
    // change, and channel 9 although its note had ended.
    const std::vector<Bytes> want{{0x80, 60, 0},  {0x80, 60, 0},  {0x83, 40, 0}, {0xB0, 123, 0},
                                  {0xB3, 123, 0}, {0xB5, 123, 0}, {0xB9, 123, 0}};
    EXPECT_EQ(sent, want);
    // Silencing also clears the record, so the same notes would not be turned off a second time.
    EXPECT_FALSE(notes.anySounding());
}

TEST(MidiDestination, Words_NameOneDestination_ByTheWholeLineOrAUniquePartAfterTheApi)
{
    // The two synth entries differ only in their API, so their name alone can't decide between
    // them.
    const std::vector<MidiDestination> there{
        {MidiApi::Jack, "midi-monitor:input"},
        {MidiApi::Jack, "synth:midi_in"},
        {MidiApi::Alsa, "Midi Through:Midi Through Port-0"},
        {MidiApi::Alsa, "synth:midi_in"},
    };
    struct Case {
        std::string words;
        std::string found; // empty: none
    };
    const Case cases[] = {
        {"jack:midi-monitor:input", "jack:midi-monitor:input"},
        {"midi-monitor:input", "jack:midi-monitor:input"},
        {"monitor", "jack:midi-monitor:input"},
        {"Midi Through", "alsa:Midi Through:Midi Through Port-0"},
        {"alsa:synth:midi_in", "alsa:synth:midi_in"},
        {"synth:midi_in", ""}, // on both APIs
        {"midi", ""},          // a part of several
        {"jack:nothing", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        const auto found = findMidiDestination(c.words, there);
        // No destination is turned into an empty string, to match the cases that expect none.
        EXPECT_EQ(found ? found->text() : std::string(), c.found) << c.words;
    }
    // A name of any bytes is shown as one printable line, and that line names it too.
    const struct {
        std::string name;
        // A backslash in the name is doubled, so an escaped control character can't be mistaken
        // for a name that really holds a backslash and a letter.
        std::string shown;
    } names[] = {
        {"evil\nname:in", "evil\\nname:in"},
        {"\x1b[2J\a:in", "\\x1b[2J\\x07:in"},
        {"tab\there", "tab\\there"},
        {"back\\slash", "back\\\\slash"},
        {"Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x99\xAA",
         "Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x99\xAA"}, // UTF-8 stays
        {"csi\xC2\x9B"
         "2J",
         "csi\\xc2\\x9b2J"},              // U+009B is a control
        {"cut\xE2\x99", "cut\\xe2\\x99"}, // not UTF-8
        {"del\x7F", "del\\x7f"},
    };
    // A round trip for each name: the printable form, put after the API, must find the
    // destination, and that destination must still carry the raw bytes.
    for (const auto& n : names) {
        EXPECT_EQ(printableName(n.name), n.shown);
        const std::vector<MidiDestination> one{{MidiApi::Jack, n.name}};
        const auto found = findMidiDestination("jack:" + n.shown, one);
        ASSERT_TRUE(found) << n.shown;
        EXPECT_EQ(found->name, n.name);
    }
    // Only the first colon parts the API from the name; the later ones belong to the name.
    EXPECT_EQ(parseMidiDestination("alsa:Midi Through:Midi Through Port-0"),
              (MidiDestination{MidiApi::Alsa, "Midi Through:Midi Through Port-0"}));
    // An API that isn't known and a name that is empty both give no destination.
    EXPECT_FALSE(parseMidiDestination("oss:x").has_value());
    EXPECT_FALSE(parseMidiDestination("jack:").has_value());
}

} // namespace
} // namespace stochord
