/*
 * Checks a track's defaults, its bounded description and its deep copies, then the table that
 * keeps tracks sorted, and last a newly constructed song state. The order tests ask
 * TrackTable::precedes directly; the insert tests rely on the same order to predict where a track
 * lands. Tracks equal in the five keys have no order between them, so these tests mark them by
 * tempo, which is not a key, to see that insertion order decides. Each test builds its own
 * objects, so none depends on another having run.
 */
#include "model/TrackTable.h"
#include "model/SongState.h"
#include "tests/support/core/TrackBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stochord {
namespace {

using test::keyedTrack;

TEST(TrackDefaults, NewTrackHasTheDefaultSettingsAndEmptyTables)
{
    const Track track;

    EXPECT_EQ(track.descriptionText(), "Empty Track");
    EXPECT_EQ(track.startMeasure, 0);
    EXPECT_EQ(track.endMeasure, 0);
    EXPECT_EQ(track.patch, 0);
    EXPECT_EQ(track.channel, 1);
    EXPECT_EQ(track.tempo, 120);
    EXPECT_EQ(track.timeSigNumerator, 4);
    EXPECT_EQ(track.timeSigDenominator, 4);
    EXPECT_EQ(track.octave, 2);
    EXPECT_EQ(track.volume, 80);
    EXPECT_EQ(track.noteTable.count(), 0u);
    EXPECT_EQ(track.rhythmTable.count(), 0u);
}

TEST(TrackDescription, KeepsAtMostFiftyBytesAndAlwaysATerminator)
{
    Track track;

    // Eighty bytes go in and fifty come out: a text that is too long is cut, not refused.
    track.setDescription(std::string(80, 'x'));

    EXPECT_EQ(track.descriptionText(), std::string(50, 'x'));
    // Index 50 is the 51st byte, so the array holds fifty bytes of text and the terminator behind
    // them.
    EXPECT_EQ(track.description[50], '\0');
    // A short text after a full one must not show the rest of the old bytes: it ends after four,
    // not after fifty.
    track.setDescription("Bass");
    EXPECT_EQ(track.descriptionText(), "Bass");
}

TEST(TrackCopy, CopiesAreDeepInBothDirections)
{
    // Given a track with entries in both tables,
    Track source = keyedTrack(1, 4);
    source.noteTable.add({255, 7, 50});
    source.rhythmTable.add({255, 2, 10});

    // when copied by construction and by assignment and the copies change,
    Track constructed = source;
    // Default construction comes first so that the next line runs the assignment operator and not
    // the copy constructor.
    Track assigned;
    assigned = source;
    // Each of the three tracks is changed in its own way (one grows, one is cleared, one loses its
    // entry), so a table shared between any two would show up in the counts below.
    constructed.noteTable.add({255, 9, 1});
    assigned.rhythmTable.clear();
    source.noteTable.removeAt(0);

    // then no table was shared.
    EXPECT_EQ(source.noteTable.count(), 0u);
    EXPECT_EQ(source.rhythmTable.count(), 1u);
    // The copied entry plus the one added here: removing the source's entry did not reach this
    // copy.
    EXPECT_EQ(constructed.noteTable.count(), 2u);
    EXPECT_EQ(constructed.noteTable.at(0), (WeightEntry{255, 7, 50}));
    EXPECT_EQ(assigned.noteTable.count(), 1u);
    EXPECT_EQ(assigned.rhythmTable.count(), 0u);
}

TEST(TrackTableCopy, StoredTrackIsACopyOfItsOwn)
{
    TrackTable table;
    Track track = keyedTrack(1, 2);
    track.noteTable.add({255, 0, 1});

    table.insert(track);
    // The caller's track now has two entries and the loaded one will have none, while the stored
    // track must stay at one.
    track.noteTable.add({255, 1, 1});
    Track loaded = table.at(0);
    loaded.noteTable.clear();

    EXPECT_EQ(table.at(0).noteTable.count(), 1u);
}

TEST(TrackOrder, SortsByStartThenEnd)
{
    TrackTable table;
    // Inserted as 5-8, 1-9, 1-4 and expected as 1-4, 1-9, 5-8: the start decides first, and the
    // end only between the two tracks that start at 1.
    table.insert(keyedTrack(5, 8));
    table.insert(keyedTrack(1, 9));
    table.insert(keyedTrack(1, 4));

    ASSERT_EQ(table.count(), 3u);
    EXPECT_EQ(table.at(0).startMeasure, 1);
    EXPECT_EQ(table.at(0).endMeasure, 4);
    EXPECT_EQ(table.at(1).endMeasure, 9);
    EXPECT_EQ(table.at(2).startMeasure, 5);
}

TEST(TrackOrder, PrecedesComparesTheFiveKeysInTurn)
{
    struct Case {
        const char* what;
        Track first, second; // first strictly precedes second
    };
    // In the first four rows the next key points the other way, so comparing keys in the wrong
    // order fails: start 1 beats start 2 although the ends are 999 and 2. The unsigned rows use
    // values that turn negative when read as signed: 40000 would be -25536 in 16 bits, and the
    // byte C9 would be -55, below 'Z'.
    const Case cases[] = {
        {"start before end", keyedTrack(1, 999), keyedTrack(2, 2)},
        {"end before channel", keyedTrack(1, 2, 16), keyedTrack(1, 3, 1)},
        {"channel before patch", keyedTrack(1, 2, 1, 127), keyedTrack(1, 2, 2, 0)},
        {"patch before description", keyedTrack(1, 2, 1, 0, "zzz"), keyedTrack(1, 2, 1, 1, "aaa")},
        {"patch 128 is above 127", keyedTrack(1, 2, 1, 127), keyedTrack(1, 2, 1, 128)},
        {"measures compare unsigned", keyedTrack(1, 2), keyedTrack(40000, 40000)},
        {"a prefix sorts first", keyedTrack(1, 2, 1, 0, "Bass"), keyedTrack(1, 2, 1, 0, "Bass line")},
        {"bytes compare as unsigned", keyedTrack(1, 2, 1, 0, "Zither"), keyedTrack(1, 2, 1, 0, "\xC9tude")},
        {"7F before 80, where signed bytes turn", keyedTrack(1, 2, 1, 0, "\x7F"),
         keyedTrack(1, 2, 1, 0, "\x80")},
        {"the end of a text before a byte above 127", keyedTrack(1, 2, 1, 0, "A"),
         keyedTrack(1, 2, 1, 0, "A\xFF")},
        {"unsigned later in the text too", keyedTrack(1, 2, 1, 0, "Ab\x01"),
         keyedTrack(1, 2, 1, 0, "Ab\x9F")},
        {"upper case before lower case", keyedTrack(1, 2, 1, 0, "Z"), keyedTrack(1, 2, 1, 0, "a")},
        {"empty description first", keyedTrack(1, 2, 1, 0, ""), keyedTrack(1, 2, 1, 0, "A")},
    };
    for (const auto& c : cases) {
        // Both directions are asked, so a comparison that always answers true fails here as surely
        // as one with a key reversed.
        EXPECT_TRUE(TrackTable::precedes(c.first, c.second)) << c.what;
        EXPECT_FALSE(TrackTable::precedes(c.second, c.first)) << c.what;
    }
}

TEST(TrackOrder, EqualKeysAreNotOrderedEvenWithOtherSettings)
{
    Track a = keyedTrack(3, 4, 2, 5, "Lead");
    Track b = a;
    // Tempo, volume and the note table are not among the five keys, so changing them must leave
    // the two tracks tied.
    b.tempo = 60;
    b.volume = 1;
    b.noteTable.add({255, 1, 1});

    EXPECT_FALSE(TrackTable::precedes(a, b));
    EXPECT_FALSE(TrackTable::precedes(b, a));
}

TEST(TrackOrder, BytesAfterTheTerminatorDoNotCount)
{
    Track a = keyedTrack(1, 2, 1, 0, "Bass");
    Track b = a;
    // "Bass" fills indices 0 to 3 and its terminator is at 4, so index 10 lies behind the text.
    // Comparing the whole array instead of the text would tell the two tracks apart.
    b.description[10] = 'q';

    EXPECT_FALSE(TrackTable::precedes(a, b));
    EXPECT_FALSE(TrackTable::precedes(b, a));
}

TEST(TrackTableInsert, EqualTracksLandAfterTheirEqualsInInsertionOrder)
{
    // Given three tracks equal in all five keys, told apart by tempo,
    TrackTable table;
    // This track sorts after the three equal ones, so they have to land in front of it; simply
    // appending them would fail.
    table.insert(keyedTrack(9, 9));
    // Tempo 100 must land at index 0, 200 at 1 and 300 at 2, each pushing the 9-9 track one place
    // further.
    for (std::uint16_t tempo : {std::uint16_t{100}, std::uint16_t{200}, std::uint16_t{300}}) {
        Track track = keyedTrack(2, 3);
        track.tempo = tempo;
        // when each is inserted, then it lands after the earlier ones:
        // at the count of tracks that do not come after it.
        EXPECT_EQ(table.insert(track), static_cast<std::size_t>(tempo / 100 - 1));
    }

    ASSERT_EQ(table.count(), 4u);
    EXPECT_EQ(table.at(0).tempo, 100);
    EXPECT_EQ(table.at(1).tempo, 200);
    EXPECT_EQ(table.at(2).tempo, 300);
    EXPECT_EQ(table.at(3).startMeasure, 9);
}

// Inserting many at once must give exactly the order one insert after another
// gives, twins included, onto a table that already holds tracks.
TEST(TrackTableInsertAll, PlacesTracksAsOneInsertAfterAnotherWould)
{
    // Tempo numbers the tracks so twins can be told apart.
    auto numbered = [](std::uint16_t start, std::uint16_t end, std::uint16_t number,
                       std::string_view text = "a") {
        // Channel 1 and patch 0 are the same throughout, so only start, end and text decide the
        // order.
        Track track = keyedTrack(start, end, 1, 0, text);
        track.tempo = number;
        return track;
    };
    struct Case {
        const char* name;
        std::vector<Track> already;
        std::vector<Track> added;
    };
    std::vector<Track> descending;
    // Starts run from 300 down to 201, three tracks each. Every new group belongs in front of all
    // earlier ones, while inside a group the numbers must keep rising.
    for (std::uint16_t i = 0; i < 300; ++i)
        descending.push_back(numbered(static_cast<std::uint16_t>(300 - i / 3), 5, i));
    // By number, the second case must end as 4, 1000, 2, 1001, 1, 3, and the third as 4, 2, 1000,
    // 3, 1, because the byte E9 sorts above the letters.
    const Case cases[] = {
        {"descending with twins, onto nothing", {}, descending},
        {"twins of tracks already there land after them",
         {numbered(2, 2, 1000), numbered(4, 4, 1001)},
         {numbered(4, 4, 1), numbered(2, 2, 2), numbered(4, 4, 3), numbered(1, 1, 4)}},
        {"descriptions decide last, as unsigned bytes",
         {numbered(1, 1, 1000, "b")},
         {numbered(1, 1, 1, "\xE9"), numbered(1, 1, 2, "a"), numbered(1, 1, 3, "b"), numbered(1, 1, 4, "")}},
        {"nothing added", {numbered(3, 3, 1000)}, {}},
    };
    for (const auto& c : cases) {
        TrackTable oneByOne;
        TrackTable atOnce;
        // Both tables get the existing tracks by single inserts, so they differ only in how the
        // added ones arrive.
        for (const Track& track : c.already) {
            oneByOne.insert(track);
            atOnce.insert(track);
        }
        for (const Track& track : c.added)
            oneByOne.insert(track);

        atOnce.insertAll(c.added);

        EXPECT_EQ(atOnce, oneByOne) << c.name;
    }
}

TEST(TrackTableInsert, IndexOfANewTrackIsTheNumberOfTracksPrecedingIt)
{
    TrackTable table;
    for (int start : {7, 3, 5, 1, 5})
        table.insert(keyedTrack(static_cast<std::uint16_t>(start), 9));
    const Track newcomer = keyedTrack(4, 9);

    // Counted before the insert, by a full scan that does not depend on how insert searches.
    // Starts 1 and 3 precede 4 and the two 5s do not, so the expected index is 2.
    std::size_t preceding = 0;
    for (std::size_t i = 0; i < table.count(); ++i)
        preceding += TrackTable::precedes(table.at(i), newcomer) ? 1 : 0;

    EXPECT_EQ(table.insert(newcomer), preceding);
    EXPECT_EQ(table.at(preceding).startMeasure, 4);
}

TEST(TrackTableInsert, GrowsPastItsInitialRoomWithoutLosingTracks)
{
    TrackTable table;
    // Starts fall from 450 to 1, so each track goes to the front and all those already stored must
    // move, also when the table grows.
    for (std::uint16_t i = 0; i < 450; ++i)
        table.insert(keyedTrack(static_cast<std::uint16_t>(450 - i), 999));

    ASSERT_EQ(table.count(), 450u);
    // Start i + 1 at index i proves that no track was lost, doubled or left out of place.
    for (std::size_t i = 0; i < table.count(); ++i)
        ASSERT_EQ(table.at(i).startMeasure, i + 1);
}

TEST(TrackTableRemove, LaterTracksMoveDownAndBadIndicesAreHarmless)
{
    TrackTable table;
    for (int start : {1, 2, 3})
        table.insert(keyedTrack(static_cast<std::uint16_t>(start), 9));

    table.removeAt(1);
    // Index 2 was valid until the removal above; now it equals the count and is the first one past
    // the end.
    table.removeAt(2);
    table.removeAt(500);

    ASSERT_EQ(table.count(), 2u);
    EXPECT_EQ(table.at(0).startMeasure, 1);
    EXPECT_EQ(table.at(1).startMeasure, 3);
    // Reading past the end gives a default track, so callers get a usable value and no error.
    EXPECT_EQ(table.at(2), Track{});
    table.clear();
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.at(0), Track{});
}

TEST(SongStateStartUp, EmptyUntitledSongInModeNoneWithDefaultWorkingTracks)
{
    const SongState state;

    EXPECT_TRUE(state.tracks.empty());
    EXPECT_EQ(state.mode, SongMode::ModeNone);
    EXPECT_FALSE(state.modified);
    EXPECT_TRUE(state.fileName.empty());
    EXPECT_EQ(state.ScratchTrack, Track{});
    EXPECT_EQ(state.DefaultTrack, Track{});
    // Two new states therefore begin with equal random sources.
    EXPECT_EQ(state.random.state(), RandomSource::kStartState);
}

} // namespace
} // namespace stochord
