/*
 * Checks what is read back from a generated MIDI file, and the timeline worked out from the song
 * alone, against each other and against a separate decoding of the bytes. notesFromEvents rebuilds
 * the notes from raw events, and the reader must give the same list for each track. The timeline
 * tests compare its spans with where the notes really fall, then its measure starts with sums done
 * by hand. The remaining tests cover the end of a take and input that must be refused.
 */
#include "generator/SongWriter.h"
#include "take/SongTimeline.h"
#include "take/TakeReader.h"
#include "tests/generator/MidiChecker.h"
#include "tests/take/RandomSongs.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace stochord {
namespace {

using NoteList = std::vector<TakeNote>;

// The notes of every track chunk after the first, decoded here from the
// checker's raw events: a note-on with velocity > 0 starts a note, the next
// note-on of velocity 0 (or note-off) on its key ends it.
std::vector<NoteList> notesFromEvents(const test::MidiFileSummary& file)
{
    std::vector<NoteList> tracks;
    // The first chunk is the conductor and gives no take track, so chunk t becomes element t - 1
    // of the result.
    for (std::size_t t = 1; t < file.tracks.size(); ++t) {
        NoteList notes;
        // An index stays good when the vector grows, where a pointer to the note would not.
        // Channels are ignored, so a key has one sounding note at a time within a track.
        std::map<int, std::size_t> sounding; // key -> index in notes
        for (const test::MidiEvent& event : file.tracks[t]) {
            // The low four bits are the channel; 0x93 and 0x90 are both note-ons.
            const int kind = event.status & 0xF0;
            if ((kind != 0x90 && kind != 0x80) || event.data.size() < 2)
                continue;
            const int key = event.data[0];
            if (kind == 0x90 && event.data[1] > 0) {
                sounding[key] = notes.size();
                // The length stays 0 until the end event fills it in, which keeps the notes in the
                // order they start.
                notes.push_back({event.tick, 0, static_cast<std::uint8_t>(key), event.data[1]});
            } else if (auto it = sounding.find(key); it != sounding.end()) {
                notes[it->second].lengthTicks = event.tick - notes[it->second].startTick;
                sounding.erase(it);
            }
        }
        tracks.push_back(std::move(notes));
    }
    return tracks;
}

TEST(Take, HoldsEveryNoteOfTheWrittenBytesAndNoOther_OnRandomSongsOfBothModes)
{
    for (const SongMode mode : {SongMode::ModeRandom, SongMode::ModeConditional}) {
        for (std::uint32_t seed = 1; seed <= 60; ++seed) {
            const SongState song = test::randomSong(mode, seed);
            // The draws get another seed than the song, so that the two do not move in step.
            const std::string bytes = firstGenerateMidi(song, seed * 7);
            const test::MidiFileSummary file = test::readMidi(bytes);
            ASSERT_EQ(file.error, "") << "seed " << seed;

            const TakeReadResult read = readTake(bytes);
            ASSERT_TRUE(read.ok) << read.error;
            const std::vector<NoteList> expected = notesFromEvents(file);
            // Both sizes are asserted because the loop below indexes the two lists together.
            ASSERT_EQ(read.take.tracks.size(), song.tracks.count()) << "one take track per song track";
            ASSERT_EQ(expected.size(), song.tracks.count());
            for (std::size_t t = 0; t < expected.size(); ++t)
                EXPECT_EQ(read.take.tracks[t].notes, expected[t])
                    << "mode " << int(mode) << " seed " << seed << " track " << t;
            EXPECT_EQ(read.take.division, 120u);
        }
    }
}

// Every track's notes begin where the timeline puts its start measure, follow
// one another without a gap and stop once its end measure is reached.
TEST(SongTimeline, PlacesEachTrackWhereTheWrittenFilePlaysIt)
{
    std::size_t tracksWithNotes = 0;
    for (const SongMode mode : {SongMode::ModeRandom, SongMode::ModeConditional}) {
        for (std::uint32_t seed = 1; seed <= 60; ++seed) {
            const SongState song = test::randomSong(mode, seed);
            const TakeReadResult read = readTake(firstGenerateMidi(song, 0));
            ASSERT_TRUE(read.ok);
            const SongTimeline timeline(song.tracks);
            for (std::size_t t = 0; t < song.tracks.count(); ++t) {
                const NoteList& notes = read.take.tracks[t].notes;
                const SongTimeline::Span span = timeline.spans()[t];
                // A track without notes has no first or last one to look at. The count after the
                // loops keeps this skip from emptying the test unnoticed.
                if (notes.empty())
                    continue;
                ++tracksWithNotes;
                EXPECT_EQ(notes.front().startTick, span.startTick) << "seed " << seed << " track " << t;
                for (std::size_t n = 1; n < notes.size(); ++n)
                    EXPECT_EQ(notes[n].startTick, notes[n - 1].startTick + notes[n - 1].lengthTicks);
                // Only the start of the last note has to lie before the end: a note drawn near the
                // end may sound past it.
                EXPECT_LT(notes.back().startTick, span.endTick) << "seed " << seed << " track " << t;
            }
        }
    }
    EXPECT_GT(tracksWithNotes, 100u) << "the songs must play something to test this";
}

TEST(SongTimeline, MeasuresFollowTheMetreInForce)
{
    struct Case {
        const char* name;
        std::vector<std::tuple<int, int, int, int>> tracks; // start, end, numerator, denominator
        std::vector<std::uint32_t> measureStarts;
    };
    // A measure is numerator * 480 / denominator ticks long, so 4/4 gives 480 and both 3/4 and 6/8
    // give 360. The third case runs 0, 480, 480 + 360 = 840, 840 + 360 = 1200. The list has one
    // entry more than there are measures, the last being where the song ends.
    const Case cases[] = {
        {"one 4/4 track", {{1, 2, 4, 4}}, {0, 480, 960}},
        {"3/4 from the first track also before its start", {{3, 3, 3, 4}}, {0, 360, 720, 1080}},
        {"6/8 from measure 2", {{1, 1, 4, 4}, {2, 3, 6, 8}}, {0, 480, 840, 1200}},
        {"a second track at the same start keeps the first one's metre",
         {{1, 2, 4, 4}, {1, 2, 3, 4}},
         {0, 480, 960}},
    };
    for (const Case& c : cases) {
        SongState song;
        for (const auto& [start, end, numerator, denominator] : c.tracks) {
            Track track;
            track.startMeasure = static_cast<std::uint16_t>(start);
            track.endMeasure = static_cast<std::uint16_t>(end);
            track.timeSigNumerator = static_cast<std::uint8_t>(numerator);
            track.timeSigDenominator = static_cast<std::uint8_t>(denominator);
            // The order of insertion matters to the last case, where two tracks start together and
            // the first decides the metre.
            song.tracks.insert(track);
        }
        EXPECT_EQ(SongTimeline(song.tracks).measureStarts(), c.measureStarts) << c.name;
    }
}

// The end of a take is where its last sound stops, not where its last note
// starts: a long note begun early can outlast every later one.
TEST(Take, EndsWhereTheLastNoteStopsSounding)
{
    Take take;
    take.tracks.resize(2);
    take.tracks[0].notes = {{0, 120, 60, 80}, {480, 960, 62, 80}};
    take.tracks[1].notes = {{100, 50, 40, 80}, {1200, 15, 41, 80}};
    // The notes stop at 120, 480 + 960 = 1440, 150 and 1200 + 15 = 1215. Without the long one, the
    // latest stop is 1215, on the other track.
    EXPECT_EQ(take.endTick(), 1440u);
    take.tracks[0].notes.pop_back();
    EXPECT_EQ(take.endTick(), 1215u);
    // A take without tracks ends at 0.
    EXPECT_EQ(Take{}.endTick(), 0u);
}

TEST(Take, RefusesBytesThatAreNoGeneratedFile)
{
    EXPECT_FALSE(readTake("").ok);
    EXPECT_FALSE(readTake("MThd").ok);
    // Format 0: one track and no conductor.
    const std::string format0("MThd\0\0\0\x06\0\0\0\x01\0\x78MTrk\0\0\0\x04\0\xFF\x2F\0", 26);
    // The length 26 is given because the literal holds NUL bytes and would otherwise be cut at the
    // first. It is 14 bytes of header chunk and 12 of track chunk, so the file is well formed and
    // refused for its format.
    const TakeReadResult read = readTake(format0);
    EXPECT_FALSE(read.ok);
    EXPECT_FALSE(read.error.empty());
}

} // namespace
} // namespace stochord
