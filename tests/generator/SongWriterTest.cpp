/*
 * Compares the MIDI files written for small songs with expected bytes, and counts the random
 * numbers used on the way. Many tests take a song's first-Generate file from firstGenerateMidi,
 * cut out a piece with chunk() or conductorEvents() and compare it as hex, while checked() parses
 * the file and counts notes. Later tests watch the random source instead: takes and temporary
 * names draw from one sequence, so one draw too many changes all that follows. At 120 ticks to the
 * quarter, a 4/4 measure is 480 ticks and a 3/4 measure 360.
 */
#include "generator/SongWriter.h"

#include "generator/SongMidiWriter.h"

#include "tests/generator/MidiBytes.h"
#include "tests/generator/MidiChecker.h"
#include "tests/generator/SongFixtures.h"

#include <gtest/gtest.h>

#include <sstream>

namespace stochord {
namespace {

using namespace test;

// Chunk `index` of a file (0 = the conductor track), with its "MTrk" and length.
std::string chunk(const std::string& file, std::size_t index)
{
    // The header chunk has 4 bytes of id, 4 of length and 6 of data, so the first track chunk
    // starts at byte 14.
    std::size_t pos = 14;
    for (;; --index) {
        // The length is big-endian. Each char goes through uint8_t first, since a negative char
        // would spread its sign over the higher bytes. at() throws when index is past the last
        // chunk.
        const auto length = static_cast<std::size_t>(static_cast<std::uint8_t>(file.at(pos + 4))) << 24 |
                            static_cast<std::size_t>(static_cast<std::uint8_t>(file.at(pos + 5))) << 16 |
                            static_cast<std::size_t>(static_cast<std::uint8_t>(file.at(pos + 6))) << 8 |
                            static_cast<std::size_t>(static_cast<std::uint8_t>(file.at(pos + 7)));
        // Tested before the loop's --index, so index 0 returns the chunk at pos; otherwise pos
        // jumps over the 8 header bytes and the data.
        if (index == 0)
            return file.substr(pos, 8 + length);
        pos += 8 + length;
    }
}

std::string repeat(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Every conductor track opens with these two events.
const std::string kConductorTexts =
    bytes({0x00, 0xFF, 0x01, 0x08}) + "Stochord" + bytes({0x00, 0xFF, 0x02, 0x16}) + "Copyright (c) Stochord";

// The conductor track's events after its two texts.
std::string conductorEvents(const std::string& file)
{
    // Skips 46 bytes: 8 of chunk header and 38 of texts (4 + 8 and 4 + 22). They are skipped
    // without a look; the whole-file test compares them.
    return chunk(file, 0).substr(8 + kConductorTexts.size());
}

// Fails the test on any error the reader reports but still returns the summary, so some tests call
// it for the check alone and drop the result.
MidiFileSummary checked(const std::string& file)
{
    auto summary = readMidi(file);
    EXPECT_EQ(summary.error, "");
    return summary;
}

TEST(SongWriter, FirstGenerate_OneTrackOfTwoMeasures_IsTheWholeFile)
{
    const std::string file = firstGenerateMidi(songOneTrackTwoMeasures(), 0);

    // The conductor's length 0x39 = 57 is 38 for the texts, 7 for the tempo, 8 for the metre and 4
    // for the end. The track's 0x41 = 65 is 9 for the name, 5 up to the status byte 0x90, 8 x 6
    // for the notes and 3 for the end. A note's six bytes are key, velocity, delta 120, key,
    // velocity 0 and the delta of whatever comes next, so the last note's final 00 belongs to the
    // end event.
    const std::string expected =
        text("MThd") + bytes({0x00, 0x00, 0x00, 0x06, 0x00, 0x01, 0x00, 0x02, 0x00, 0x78}) +
        // conductor track
        text("MTrk") + bytes({0x00, 0x00, 0x00, 0x39}) + kConductorTexts +
        bytes({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}) +
        bytes({0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08}) + bytes({0x00, 0xFF, 0x2F, 0x00}) +
        // the track: 8 quarter notes of MIDI key 36 fill 960 ticks
        text("MTrk") + bytes({0x00, 0x00, 0x00, 0x41}) + bytes({0x00, 0xFF, 0x03, 0x05}) + "Track" +
        bytes({0x00, 0xC0, 0x00, 0x00, 0x90}) + repeat(bytes({0x24, 0x50, 0x78, 0x24, 0x00, 0x00}), 8) +
        bytes({0xFF, 0x2F, 0x00});
    EXPECT_EQ(hex(file), hex(expected));
    checked(file);
}

TEST(SongWriter, TrackChunk_TwoNotes_IsTheWorkedExample)
{
    const std::string file = firstGenerateMidi(songTwoNotes(), 0);

    // 0x1E = 30 is 9 + 5 + 6 + 7 + 3. The second note takes 7 bytes because its length of 240
    // ticks needs two: 81 70 is 1 x 128 + 112.
    EXPECT_EQ(hex(chunk(file, 1)),
              hex(text("MTrk") + bytes({0x00, 0x00, 0x00, 0x1E}) + bytes({0x00, 0xFF, 0x03, 0x05}) + "Track" +
                  bytes({0x00, 0xC0, 0x00, 0x00, 0x90, 0x3C, 0x50, 0x78, 0x3C, 0x00, 0x00,
                         0x3E, 0x50, 0x81, 0x70, 0x3E, 0x00, 0x00, 0xFF, 0x2F, 0x00})));
    checked(file);
}

TEST(SongWriter, FirstTrackAtMeasure3In34_PutsMetreAndProgramChangeAt720)
{
    const std::string file = firstGenerateMidi(songStartingAtMeasure3In34(), 0);

    // Two measures of 3/4 lie before measure 3: 2 x 360 = 720 ticks, written 85 50 (5 x 128 + 80).
    // The tempo stays at tick 0.
    EXPECT_EQ(hex(conductorEvents(file)), "00 FF 51 03 07 A1 20 85 50 FF 58 04 03 02 18 08 00 FF 2F 00");
    // 58 bytes, one more than in the whole-file test, because the delta of 720 takes two bytes.
    EXPECT_EQ(hex(chunk(file, 0).substr(4, 4)), "00 00 00 3A");
    // 17 is the 8-byte chunk header plus the 9-byte event with the name "Track"; a name of another
    // length would move this offset.
    EXPECT_EQ(hex(chunk(file, 1).substr(17, 4)), "85 50 C0 00");
    EXPECT_EQ(checked(file).notesIn(1), 6u); // two measures of 3/4
}

TEST(SongWriter, TracksAt1And5And9_MarkOnlyTheMetreChange3840TicksLater)
{
    const std::string file = firstGenerateMidi(songStartsAt1And5And9(), 0);

    // Eight measures of 4/4 lie before measure 9: 8 x 480 = 3840, written 9E 00 (30 x 128). The
    // track at measure 5 adds no event, as the metre does not change there.
    EXPECT_EQ(hex(conductorEvents(file)),
              "00 FF 51 03 07 A1 20 00 FF 58 04 04 02 18 08 9E 00 FF 58 04 03 02 18 08 00 FF 2F 00");
    EXPECT_EQ(hex(chunk(file, 3).substr(17, 4)), "9E 00 C0 00");
    const auto summary = checked(file);
    EXPECT_EQ(summary.notesIn(1), 16u);
    EXPECT_EQ(summary.notesIn(3), 12u); // four measures of 3/4
}

TEST(SongWriter, TrackAfterMetreChanges_HasDelay3360AndLength3840)
{
    const std::string file = firstGenerateMidi(songDelay3360(), 0);

    // Each delta counts from the event before it: 8F 00 is 1920 (four measures of 4/4) and 8B 20
    // is 1440 (four of 3/4). Their sum, 3360, is the third track's own delay 9A 20, which counts
    // from tick 0.
    EXPECT_EQ(hex(conductorEvents(file)),
              "00 FF 51 03 07 A1 20 00 FF 58 04 04 02 18 08 8F 00 FF 58 04 03 02 18 08 "
              "8B 20 FF 58 04 04 02 18 08 00 FF 2F 00");
    EXPECT_EQ(hex(chunk(file, 3).substr(17, 4)), "9A 20 C0 00");
    EXPECT_EQ(checked(file).notesIn(3), 32u); // 3840 ticks of quarters
}

TEST(SongWriter, TracksStartingTogether_OnlyTheFirstGivesMetreAndTempo)
{
    const std::string file = firstGenerateMidi(songSameStartDifferentMetre(), 0);

    EXPECT_EQ(hex(conductorEvents(file)), "00 FF 51 03 07 A1 20 00 FF 58 04 04 02 18 08 00 FF 2F 00");
    // Eight quarters are 960 ticks, two measures of 4/4; two measures of 3/4 would hold only six.
    EXPECT_EQ(checked(file).notesIn(2), 8u); // timed in 4/4, not in its own 3/4
}

TEST(SongWriter, Measure999Of99Over1_StaysExact)
{
    const std::string file = firstGenerateMidi(songLatestStartLongestMeasure(), 0);

    // 998 measures of 47520 ticks before it: 47424960.
    EXPECT_EQ(hex(conductorEvents(file).substr(7)), "96 CE CB 40 FF 58 04 63 00 60 08 00 FF 2F 00");
    // The four bytes carry 22, 78, 75 and 64 as base-128 digits, which make 47424960.
    EXPECT_EQ(hex(chunk(file, 1).substr(17, 6)), "96 CE CB 40 C0 00");
    // The single measure is 99 x 480 = 47520 ticks long, so 99 notes means notes of 480 ticks.
    EXPECT_EQ(checked(file).notesIn(1), 99u);
}

TEST(SongWriter, OddTracks_EmptyTablesSilentNotesAndUnknownLengths)
{
    const std::string file = firstGenerateMidi(songOddTracks(), 0);

    // Table order: channel 1 "No notes", channel 2 "Silent", channel 3 "Code 9".
    EXPECT_EQ(hex(chunk(file, 1)),
              hex(text("MTrk") + bytes({0x00, 0x00, 0x00, 0x13, 0x00, 0xFF, 0x03, 0x08}) + "No notes" +
                  bytes({0x00, 0xC0, 0x00, 0x00, 0xFF, 0x2F, 0x00})));
    // This name has six letters, so the events start at 8 + 4 + 6 = 18. Volume 0 becomes velocity
    // 0, but each note still takes its 120 ticks, so four of them fill the measure in silence.
    EXPECT_EQ(hex(chunk(file, 2).substr(18)),
              hex(bytes({0x00, 0xC1, 0x00, 0x00, 0x91}) +
                  repeat(bytes({0x24, 0x00, 0x78, 0x24, 0x00, 0x00}), 4) + bytes({0xFF, 0x2F, 0x00})));
    // Length code 9 comes out as 0x78 = 120 ticks, the same as a quarter.
    EXPECT_EQ(hex(chunk(file, 3).substr(18)),
              hex(bytes({0x00, 0xC2, 0x00, 0x00, 0x92}) +
                  repeat(bytes({0x24, 0x50, 0x78, 0x24, 0x00, 0x00}), 4) + bytes({0xFF, 0x2F, 0x00})));
    checked(file);
}

TEST(SongWriter, ConditionalSingleTransition_PlaysOneNoteThenStops)
{
    // The rhythm may start from 0 or from 2, but both lead to length 2, so the bytes do not depend
    // on that pick. The key goes from 0 to 12 (0x30 = 12 + 36), and 12 has no row of its own, so
    // the track ends after one note although it could run to measure 4.
    const SongState song =
        makeSong(SongMode::ModeConditional, {{.description = "Track",
                                              .startMeasure = 1,
                                              .endMeasure = 4,
                                              .notes = {transition(0, 12, 1)},
                                              .rhythms = {transition(0, 2, 1), transition(2, 2, 1)}}});

    const std::string file = firstGenerateMidi(song, 0);

    EXPECT_EQ(hex(chunk(file, 1).substr(17)), "00 C0 00 00 90 30 50 78 30 00 00 FF 2F 00");
}

TEST(SongWriter, ChainStartAndWalk_FollowTheRandomSequence)
{
    // Starts are picked uniformly over entries, so `from` 0 (two entries) starts
    // twice as often as 5; within a run the earlier entry is walked first.
    const SongState song =
        makeSong(SongMode::ModeConditional,
                 {{.description = "Track",
                   .startMeasure = 1,
                   .endMeasure = 1,
                   .notes = {transition(0, 10, 1), transition(0, 11, 1), transition(5, 20, 1)},
                   .rhythms = {transition(2, 2, 1)}}});
    struct Case {
        unsigned draws;
        std::string firstNote;
    };
    // The sequence begins 346, 130, 10982, 1090. With nothing skipped, 346 goes to the file name,
    // 130 to the note start, 10982 to the rhythm start and 1090 to the first key; each skipped
    // draw moves all four uses along by one. The expected bytes are the key plus 36, so key 10 is
    // 46 = 0x2E.
    const Case cases[] = {
        {0, "2E"}, // start 130 % 3 -> from 0, threshold 1090 % 2 + 1 = 1 -> key 10
        {1, "38"}, // start 10982 % 3 -> from 5 -> key 20
        {2, "2F"}, // start 1090 % 3 -> from 0, threshold 7117 % 2 + 1 = 2 -> key 11
    };
    for (const auto& c : cases) {
        const std::string file = firstGenerateMidi(song, c.draws);
        EXPECT_EQ(hex(chunk(file, 1).substr(17)),
                  "00 C0 00 00 90 " + c.firstNote + " 50 78 " + c.firstNote + " 00 00 FF 2F 00")
            << "draws " << c.draws;
    }
}

TEST(SongWriter, WeightTotal_IsKeptIn16Bits)
{
    // 257 x 255 + 1 = 65536: the total wraps to 0 and nothing is drawn.
    std::vector<WeightEntry> wrapsToZero(257, transition(255, 5, 255));
    wrapsToZero.push_back(transition(255, 7, 1));
    // One more makes the total 1: the threshold is always 1 and the first entry wins.
    std::vector<WeightEntry> wrapsToOne = wrapsToZero;
    wrapsToOne.push_back(transition(255, 9, 1));

    const auto zero =
        checked(firstGenerateMidi(makeSong(SongMode::ModeRandom, {{.description = "Track",
                                                                   .startMeasure = 1,
                                                                   .endMeasure = 1,
                                                                   .notes = wrapsToZero,
                                                                   .rhythms = weights({{2, 1}})}}),
                                  0));
    const auto one =
        checked(firstGenerateMidi(makeSong(SongMode::ModeRandom, {{.description = "Track",
                                                                   .startMeasure = 1,
                                                                   .endMeasure = 1,
                                                                   .notes = wrapsToOne,
                                                                   .rhythms = weights({{2, 1}})}}),
                                  0));

    EXPECT_EQ(zero.notesIn(1), 0u);
    EXPECT_EQ(one.notesIn(1), 4u);
    // With a threshold of 1 the first entry's weight of 255 is enough at once, so keys 7 and 9 are
    // never reached. Releases are written under status 0x90 as well, with velocity 0, so their
    // keys are checked too.
    for (const auto& event : one.tracks[1]) {
        if (event.status == 0x90) {
            EXPECT_EQ(event.data[0], 5 + 36);
        }
    }
}

TEST(SongWriter, RandomCalls_AreMadeOnlyWhereADrawHasCandidates)
{
    struct Case {
        const char* name;
        SongState song;
        unsigned calls;
    };
    // A count is two start picks, one for the notes and one for the rhythms, plus a key and a
    // length for each note. In 2 + 2 + 1 the last draw is the length that goes with the missing
    // second key. With all weights 0 the start picks still happen, because they go by entries and
    // not by weight; the key then draws nothing and the length draws once.
    const Case cases[] = {
        {"two quarters x 8 notes", songOneTrackTwoMeasures(), 2 + 8 * 2},
        {"two notes, then both runs empty", songTwoNotes(), 2 + 2 * 2},
        {"an empty note table makes no start picks",
         makeSong(
             SongMode::ModeRandom,
             {{.description = "Track", .startMeasure = 1, .endMeasure = 1, .rhythms = weights({{2, 1}})}}),
         0},
        {"the length is drawn even when the key gave nothing",
         makeSong(SongMode::ModeConditional, {{.description = "Track",
                                               .startMeasure = 1,
                                               .endMeasure = 1,
                                               .notes = {transition(0, 24, 1)},
                                               .rhythms = {transition(0, 2, 1), transition(2, 2, 1)}}}),
         2 + 2 + 1},
        {"weights all 0 draw nothing",
         makeSong(SongMode::ModeRandom, {{.description = "Track",
                                          .startMeasure = 1,
                                          .endMeasure = 1,
                                          .notes = weights({{0, 0}, {1, 0}}),
                                          .rhythms = weights({{2, 1}})}}),
         2 + 1},
    };
    for (const auto& c : cases) {
        RandomSource random;
        std::ostringstream out;
        ASSERT_TRUE(writeSongMidi(c.song, random, out));
        RandomSource expected;
        for (unsigned i = 0; i < c.calls; ++i)
            expected.Next();
        // The state moves on with each call, so equal states show equal numbers of calls whatever
        // values were drawn.
        EXPECT_EQ(random.state(), expected.state()) << c.name;
    }
}

TEST(SongWriter, FirstGenerate_DrawsTheTemporaryNameBeforeWriting)
{
    const SongState song = songOneTrackTwoMeasures();
    RandomSource random;
    random.Next(); // the --draws value
    random.Next(); // the name
    std::ostringstream out;
    writeSongMidi(song, random, out);

    EXPECT_EQ(firstGenerateMidi(song, 1), out.str());
}

TEST(SongWriter, GenerateSongMidi_UsesTheSongsRandomAndLeavesTheLastTrackInScratch)
{
    SongState song = songStartsAt1And5And9();
    // Copied before anything is drawn, so both writes start from the same random state.
    SongState copy = song;
    std::ostringstream viaSong;
    std::ostringstream viaCopy;

    ASSERT_TRUE(generateSongMidi(song, viaSong));
    ASSERT_TRUE(writeSongMidi(copy, copy.random, viaCopy));

    EXPECT_EQ(viaSong.str(), viaCopy.str());
    EXPECT_EQ(song.random.state(), copy.random.state());
    // The last of the three tracks stays in ScratchTrack, while the track table itself must come
    // out unchanged.
    EXPECT_EQ(song.ScratchTrack, song.tracks.at(2));
    EXPECT_EQ(song.tracks, copy.tracks);
}

TEST(SongWriter, ModeNone_DrawsAsTheRandomMode)
{
    SongState song = songOneTrackTwoMeasures();
    const std::string random = firstGenerateMidi(song, 0);
    song.mode = SongMode::ModeNone;

    EXPECT_EQ(firstGenerateMidi(song, 0), random);
}

// Skipping a take (--take K) only draws; it must leave the random source
// exactly where building the take leaves it, take after take, on every kind
// of song the writer has a path for.
TEST(SongWriter, DrawOnly_LeavesTheRandomSourceWhereWritingTheTakeLeavesIt)
{
    std::vector<std::pair<std::string, SongState>> songs;
    for (const auto& expectation : readerExpectations())
        songs.emplace_back(expectation.name, expectation.song);
    songs.emplace_back("odd tracks", songOddTracks());
    songs.emplace_back("out of range", songOutOfRange());
    songs.emplace_back("two notes", songTwoNotes());
    // In the first track 0 leads to 4 or 7. From 4 the walk returns to 0, but 7 leads to 9, which
    // has no row, so a take may end early or fill its measures depending on the draws.
    songs.emplace_back(
        "conditional, mixed lengths, dead ends",
        makeSong(SongMode::ModeConditional, {{.description = "Walk",
                                              .startMeasure = 1,
                                              .endMeasure = 6,
                                              .notes = {transition(0, 4, 1), transition(0, 7, 2),
                                                        transition(4, 0, 1), transition(7, 9, 1)},
                                              .rhythms = {transition(1, 3, 1), transition(2, 3, 1),
                                                          transition(3, 2, 1), transition(3, 1, 1)}},
                                             {.description = "Second",
                                              .startMeasure = 2,
                                              .endMeasure = 3,
                                              .timeSigNumerator = 3,
                                              .notes = {transition(12, 19, 1), transition(19, 12, 3)},
                                              .rhythms = {transition(0, 5, 1), transition(5, 0, 1)}}}));
    // Notes of different lengths fill the nine measures in different numbers, so the count of
    // draws depends on the lengths drawn. Drawing alone must therefore keep track of time as well.
    songs.emplace_back("random, mixed lengths",
                       makeSong(SongMode::ModeRandom, {{.description = "Mixed",
                                                        .startMeasure = 1,
                                                        .endMeasure = 9,
                                                        .notes = weights({{0, 3}, {4, 2}, {7, 1}}),
                                                        .rhythms = weights({{0, 1}, {2, 2}, {5, 2}})}}));
    for (const auto& [name, song] : songs) {
        RandomSource built;
        RandomSource drawn;
        // Both sources carry on from one take to the next, so later takes start from states other
        // than the first one.
        for (int take = 1; take <= 5; ++take) {
            std::ostringstream nothing;
            writeSongMidi(song, built, nothing);
            SongMidiWriter(song.tracks, song.mode, drawn).drawOnly();
            // Stops at the first mismatch, since the two sources would stay out of step in the
            // takes after it.
            ASSERT_EQ(drawn.state(), built.state()) << name << ", take " << take;
            // Between Generates the temporary file's name is drawn.
            built.Next();
            drawn.Next();
        }
    }
}

} // namespace
} // namespace stochord
