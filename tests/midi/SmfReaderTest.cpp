/*
 * Feeds MIDI files held in memory to `readSmf` and checks the notes, tempos, metres and names it
 * returns, or the reason it refuses. Most inputs are bytes written by hand, so a test can hold
 * sequences a normal writer would not produce; the last test reads back what the generator writes.
 * Notes are flattened to tuples before they are compared, so their order counts as well as their
 * values. One list of bad files drives both `readSmf` and `readTimedMidi`, which keeps the two
 * readers refusing the same input.
 */
#include "midi/SmfReader.h"
#include "midi/TimedMidiEvents.h"

#include "generator/SongWriter.h"
#include "tests/generator/SongFixtures.h"
#include "tests/midi/SmfBytes.h"
#include "tests/support/core/FileBytes.h"

#include <gtest/gtest.h>

#include <tuple>

namespace stochord {
namespace {

using test::bytes;
using test::endOfTrack;
using test::smfHeader;
using test::trackChunk;

// start, length, channel, key, velocity
using Note = std::tuple<std::uint32_t, std::uint32_t, int, int, int>;

// Tuples bring ready-made equality, so a whole track is compared in one expectation. The reader's
// order is kept, not sorted here, because the tests also check that order.
std::vector<Note> notesOf(const SmfTrack& track)
{
    std::vector<Note> out;
    for (const auto& n : track.notes)
        out.emplace_back(n.startTick, n.lengthTicks, n.channel, n.key, n.velocity);
    return out;
}

// Format 0 at division 96, so a delta of 0x60 is one quarter note. The end of track follows the
// last event with delta 0 and adds no time of its own.
std::string oneTrackFile(const std::string& events)
{
    return smfHeader(0, 1, 96) + trackChunk(events + endOfTrack());
}

struct EventCase {
    const char* name;
    std::string events; // one track, before its end of track
    // In the order the reader must return them: by start tick, then by key for notes that start
    // together.
    std::vector<Note> notes;
};

TEST(SmfReader, ReadsTheEventsOfATrack)
{
    // Deltas add up to absolute ticks. In the repeated-key case the note-ons fall at 0 and 10 and
    // the note-offs at 20 and 30; ending the earliest first gives lengths 20 and 20, while ending
    // the latest first would give 30 and 10. In the last case 0xD0 takes one data byte and 0xB0,
    // 0xE0 and 0xA0 take two; a wrong count would shift the reading of what follows and lose the
    // note.
    const std::vector<EventCase> cases = {
        {"running status, then a new status",
         bytes({0, 0x90, 60, 64, 0x60, 60, 0, 0, 62, 70, 0x60, 0x80, 62, 0}),
         {{0, 96, 0, 60, 64}, {96, 96, 0, 62, 70}}},
        {"note-on with velocity 0 ends a note on its own channel only",
         bytes({0, 0x91, 60, 50, 0, 0x92, 60, 40, 10, 0x91, 60, 0, 20, 0x92, 60, 0}),
         {{0, 10, 1, 60, 50}, {0, 30, 2, 60, 40}}},
        {"sysex in both forms and meta events between notes",
         bytes({0, 0xF0, 3,    0x7E, 0x7F, 0xF7, 0,   0x90, 60,  64,   0,    0xF7, 2,
                1, 2,    0x30, 0xFF, 1,    3,    'a', 'b',  'c', 0x30, 0x80, 60,   0}),
         {{0, 96, 0, 60, 64}}},
        {"same key twice: each note-off ends the earliest still sounding",
         bytes({0, 0x90, 60, 10, 10, 0x90, 60, 20, 10, 0x80, 60, 0, 10, 0x80, 60, 0}),
         {{0, 20, 0, 60, 10}, {10, 20, 0, 60, 20}}},
        {"a note-off with nothing sounding is ignored",
         bytes({0, 0x80, 61, 0, 5, 0x90, 61, 9, 5, 0x80, 61, 0, 5, 0x80, 61, 0}),
         {{5, 5, 0, 61, 9}}},
        {"a chord comes sorted by key",
         bytes({0,  0x90, 67, 1, 0, 0x90, 60, 2, 0, 0x90, 64, 3,
                48, 0x80, 67, 0, 0, 0x80, 60, 0, 0, 0x80, 64, 0}),
         {{0, 48, 0, 60, 2}, {0, 48, 0, 64, 3}, {0, 48, 0, 67, 1}}},
        {"other channel messages take their own number of data bytes",
         bytes({0, 0xB0, 7, 100, 0, 0xD0, 5, 0, 0xE0, 0, 64, 0, 0xA0, 60, 3, 0, 0x90, 60, 1, 4, 0x80, 60, 0}),
         {{0, 4, 0, 60, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SmfReadResult result = readSmf(oneTrackFile(c.events));
        ASSERT_TRUE(result.ok) << result.reason;
        // Must stop the test on failure, since the next line indexes the first track.
        ASSERT_EQ(result.file.tracks.size(), 1u);
        EXPECT_EQ(notesOf(result.file.tracks[0]), c.notes);
    }
}

TEST(SmfReader, NotesStillSoundingEndWithTheirTrack)
{
    // The end of track comes at tick 10 + 50 = 60, so its delta counts towards the held notes: the
    // first lasts 60 ticks, the second 50.
    const std::string file =
        smfHeader(0, 1, 96) + trackChunk(bytes({0, 0x90, 60, 64, 10, 0x90, 62, 64}) + endOfTrack(50));
    const SmfReadResult result = readSmf(file);
    ASSERT_TRUE(result.ok) << result.reason;
    EXPECT_EQ(notesOf(result.file.tracks[0]), (std::vector<Note>{{0, 60, 0, 60, 64}, {10, 50, 0, 62, 64}}));
}

TEST(SmfReader, ReadsAFormat1FileAcrossItsTracks)
{
    // A conductor track, a chunk of an unknown type, two tracks of notes (the
    // second with its own tempo change), then trailing bytes.
    const std::string conductor = bytes({0,    0xFF, 0x58, 4,    3,    2,    24,   8, 0, 0xFF, 0x51, 3,
                                         0x07, 0xA1, 0x20, 0x83, 0x60, 0xFF, 0x58, 4, 6, 3,    24,   8}) +
                                  endOfTrack();
    // The delta 0x87 0x40 is 7 × 128 + 64 = 960 ticks, the length of the note. The second name
    // event, "X", must not replace "Bass".
    const std::string first = bytes({0, 0xFF, 0x03, 4, 'B',  'a', 's', 's',  0,    0xFF, 0x03, 1, 'X',
                                     0, 0xC3, 33,   0, 0x93, 40,  90,  0x87, 0x40, 0x83, 40,   0}) +
                              endOfTrack();
    // The delta 0x81 0x70 is 128 + 112 = 240, which puts the tempo change and the note at tick
    // 240. Time starts again from 0 in each track, so the 960 ticks of the track before are not
    // added.
    const std::string second = bytes({0x81, 0x70, 0xFF, 0x51, 3, 0x0F, 0x42, 0x40, 0, 0xC9, 5, 0, 0x99, 36,
                                      100, 0x20, 0x89, 36, 0}) +
                               endOfTrack();
    // The header announces 3 tracks although four chunks follow: the unknown chunk is skipped
    // without being counted, and reading ends after the third track, before the trailing bytes.
    const std::string file = smfHeader(1, 3, 960) + trackChunk(conductor) + "XFIH" + test::be(3, 4) + "abc" +
                             trackChunk(first) + trackChunk(second) + "junk";
    const SmfReadResult result = readSmf(file);
    ASSERT_TRUE(result.ok) << result.reason;
    const SmfFile& f = result.file;
    EXPECT_EQ(f.format, 1);
    EXPECT_EQ(f.division, 960);
    ASSERT_EQ(f.tracks.size(), 3u);
    // The conductor track keeps its place though it has no notes, so the note tracks stay at
    // indexes 1 and 2.
    EXPECT_TRUE(f.tracks[0].notes.empty());
    EXPECT_EQ(notesOf(f.tracks[1]), (std::vector<Note>{{0, 960, 3, 40, 90}}));
    ASSERT_EQ(f.tracks[1].programs.size(), 1u);
    EXPECT_EQ(f.tracks[1].programs[0].program, 33);
    EXPECT_EQ(f.tracks[1].name, "Bass");
    EXPECT_EQ(f.tracks[2].name, "");
    EXPECT_EQ(notesOf(f.tracks[2]), (std::vector<Note>{{240, 32, 9, 36, 100}}));
    // Tempos from different tracks end up in one list for the file: the first comes from the
    // conductor, the second from the last track.
    ASSERT_EQ(f.tempos.size(), 2u);
    EXPECT_EQ(f.tempos[0].microsPerQuarter, 500000u);
    EXPECT_EQ(f.tempos[1].tick, 240u);
    EXPECT_EQ(f.tempos[1].microsPerQuarter, 1000000u);
    ASSERT_EQ(f.metres.size(), 2u);
    EXPECT_EQ(f.metres[1].tick, 480u);
    EXPECT_EQ(f.metres[1].numerator, 6);
    // The denominator is held as a power of two: 3 stands for 8, so this metre is 6/8.
    EXPECT_EQ(f.metres[1].denominatorPower, 3);
}

struct HostileCase {
    const char* name;
    std::string file;
    // A part of the expected message, not the whole of it.
    const char* reason;
};

std::vector<HostileCase> hostileCases()
{
    const std::string note = bytes({0, 0x90, 60, 64});
    // The largest four-byte variable-length number, 0x0FFFFFFF or 268,435,455.
    const std::string hugeVarLen = bytes({0xFF, 0xFF, 0xFF, 0x7F});
    std::string overflowing;
    // Sixteen such deltas add up to 4,294,967,280, which still fits in 32 bits; the seventeenth
    // goes past. An empty text event follows each delta, so nothing but the running time is wrong.
    for (int i = 0; i < 17; ++i)
        overflowing += hugeVarLen + bytes({0xFF, 0x01, 0x00});
    // Lengths such as 0xFFFFFFFF and 0xFFFFFFF0 would wrap round if added to a position in 32
    // bits, so they check that a length is compared with the bytes that remain. The cases on
    // cancelled running status begin with a valid note-on: the data bytes 61 and 64 would be read
    // as another note if that status were still in force.
    return {
        {"empty", "", "Not a MIDI file"},
        {"another kind of file", "RIFF\x10\0\0\0WAVEfmt ", "Not a MIDI file"},
        {"header too short to be one", "MThd" + test::be(2, 4) + bytes({0, 1}), "Not a MIDI file"},
        {"only the header's name", "MThd", "truncated"},
        {"header cut short", "MThd" + test::be(6, 4) + bytes({0, 1, 0}), "truncated"},
        {"header length past the end", "MThd" + test::be(0xFFFFFFFF, 4) + bytes({0, 1, 0, 1, 0, 96}),
         "longer than the rest"},
        {"division zero", smfHeader(1, 1, 0) + trackChunk(note + endOfTrack()), "division is zero"},
        {"SMPTE division", smfHeader(1, 1, 0xE250) + trackChunk(note + endOfTrack()), "SMPTE"},
        {"format 2", smfHeader(2, 1, 96) + trackChunk(note + endOfTrack()), "Format 2"},
        {"format 7", smfHeader(7, 1, 96) + trackChunk(note + endOfTrack()), "unknown format"},
        {"fewer tracks than announced", smfHeader(1, 2, 96) + trackChunk(note + endOfTrack()), "truncated"},
        {"cut inside a chunk header", smfHeader(1, 1, 96) + "MTr", "truncated"},
        {"cut after a chunk's name", smfHeader(1, 1, 96) + "MTrk", "truncated"},
        {"cut inside a chunk's length", smfHeader(1, 1, 96) + "MTrk" + bytes({0, 0, 0}), "truncated"},
        {"chunk length past the end", smfHeader(1, 1, 96) + "MTrk" + test::be(0xFFFFFFF0, 4) + note,
         "longer than the rest"},
        {"event cut inside its chunk", smfHeader(1, 1, 96) + trackChunk(bytes({0, 0x90, 60})), "truncated"},
        {"delta cut inside its chunk", smfHeader(1, 1, 96) + trackChunk(note + bytes({0x81})), "truncated"},
        {"data byte before any status", oneTrackFile(bytes({0, 60, 64})), "data byte where an event"},
        {"sysex cancels running status", oneTrackFile(note + bytes({0, 0xF0, 1, 0xF7, 0, 61, 64})),
         "data byte where an event"},
        {"meta event cancels running status", oneTrackFile(note + bytes({0, 0xFF, 0x01, 0, 0, 61, 64})),
         "data byte where an event"},
        {"five-byte number", oneTrackFile(bytes({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 64})),
         "variable-length"},
        {"system common status", oneTrackFile(bytes({0, 0xF2, 0, 0})), "no MIDI file may hold"},
        {"real-time status", oneTrackFile(bytes({0, 0xF8})), "no MIDI file may hold"},
        {"status byte where data belongs", oneTrackFile(bytes({0, 0x90, 60, 0x90})), "malformed event"},
        {"meta length past its chunk", oneTrackFile(bytes({0, 0xFF, 0x01, 0x7F, 'a'})), "truncated"},
        {"sysex length of 256 MB", oneTrackFile(bytes({0, 0xF0}) + hugeVarLen + "x"), "truncated"},
        {"ticks past 32 bits", oneTrackFile(overflowing), "lasts too long"},
        {"larger than 64 MB", smfHeader(1, 1, 96) + std::string(kMaxSmfBytes, '\0'), "larger than 64 MB"},
    };
}

TEST(SmfReader, RefusesBadInputWithOneLineReason)
{
    for (const auto& c : hostileCases()) {
        SCOPED_TRACE(c.name);
        const SmfReadResult result = readSmf(c.file);
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.reason.find(c.reason), std::string::npos) << result.reason;
        EXPECT_EQ(result.reason.find('\n'), std::string::npos);
        // A refusal leaves no partial result, even where a complete track came before the fault,
        // as in the file with fewer tracks than announced.
        EXPECT_TRUE(result.file.tracks.empty());
    }
}

// The ports' event list reads with the same rules: what one refuses, so does
// the other (it has one reason for all, and no bound on bytes in memory).
TEST(SmfReader, ThePortsEventList_RefusesTheSameFiles)
{
    for (const auto& c : hostileCases()) {
        // Skips the last case alone, which is over the limit by the length of its header.
        if (c.file.size() > kMaxSmfBytes)
            continue;
        SCOPED_TRACE(c.name);
        const TimedMidiRead timed = readTimedMidi(c.file);
        EXPECT_FALSE(timed.ok);
        EXPECT_EQ(timed.reason, "The MIDI file cannot be read.");
    }
}

TEST(SmfReader, ReadsWhatOurGeneratorWrites)
{
    for (const auto& sample : test::readerExpectations()) {
        SCOPED_TRACE(sample.name);
        // The file goes straight from the generator to the reader in memory, so a mismatch may
        // come from either side.
        const SmfReadResult result = readSmf(firstGenerateMidi(sample.song, 0));
        ASSERT_TRUE(result.ok) << result.reason;
        EXPECT_EQ(result.file.format, 1);
        EXPECT_EQ(result.file.division, 120);
        EXPECT_EQ(result.file.tracks.size(), sample.tracks);
        std::vector<std::pair<std::uint32_t, std::uint32_t>> tempos;
        for (const auto& t : result.file.tempos)
            tempos.emplace_back(t.tick, t.microsPerQuarter);
        EXPECT_EQ(tempos, sample.tempos);
        std::vector<std::tuple<std::uint32_t, unsigned, unsigned>> metres;
        // Turns the stored power back into the written denominator, as the expectations give it: 2
        // becomes 4, 3 becomes 8.
        for (const auto& m : result.file.metres)
            metres.emplace_back(m.tick, m.numerator, 1u << m.denominatorPower);
        EXPECT_EQ(metres, sample.metres);
    }
}

} // namespace
} // namespace stochord
