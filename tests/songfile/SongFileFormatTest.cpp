/*
 * Pins down the song file format byte by byte in both directions. The encoder tests compare
 * encodeSong's output with bytes written out by hand; the decoder tests feed complete, cut-off and
 * oddly shaped files to decodeSong and compare the mode and tracks that result. The helpers head
 * and headTrack describe one and the same track, once as file bytes and once as the expected
 * specification, and decoded runs both overloads of the decoder on one input. The round-trip tests
 * then join the two directions.
 */
#include "SongTestSupport.h"

#include "songfile/SongFile.h"

#include <gtest/gtest.h>

#include <sstream>

namespace stochord {
namespace {

using test::bytes;
using test::makeTrack;
using test::makeTracks;
using test::TrackSpec;

// Decodes from a stream and from memory (as readSongFile does); both must agree.
SongState decoded(const std::string& fileBytes, SongReadResult* result = nullptr)
{
    SongState song;
    std::istringstream in(fileBytes);
    const SongReadResult r = decodeSong(in, song);
    // This needs a song of its own: decodeSong adds to the tracks it finds, so decoding into the
    // first song again would double them.
    SongState fromMemory;
    EXPECT_EQ(decodeSong(fileBytes, fromMemory), r);
    EXPECT_EQ(fromMemory.mode, song.mode);
    EXPECT_EQ(fromMemory.tracks, song.tracks);
    EXPECT_EQ(fromMemory.ScratchTrack, song.ScratchTrack);
    if (result)
        *result = r;
    return song;
}

TEST(SongFileEncode, OneTrackRandomSongIsTheSeventyThreeBytesOfTheFormat)
{
    SongState song;
    song.mode = SongMode::ModeRandom;
    // Only these fields are set. The other settings in the expected bytes are therefore a track's
    // defaults, such as tempo 120 (0x78) and volume 80 (0x50).
    song.tracks.insert(
        makeTrack({.startMeasure = 1, .endMeasure = 4, .notes = {{255, 24, 50}}, .rhythms = {{255, 2, 99}}}));

    // clang-format off
    const std::string expected = bytes({
        0xFB,                                                             // mode: random
        0xFC,                                                             // track
        'E', 'm', 'p', 't', 'y', ' ', 'T', 'r', 'a', 'c', 'k', 0x00,      // description text and terminator
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,       // filler, 39 bytes
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,          //
        0x01, 0x00, 0x04, 0x00, 0x78, 0x00,                               // start 1, end 4, tempo 120
        0x00, 0x50, 0x01, 0x04, 0x04, 0x02,                               // patch, volume, channel, 4/4, octave
        0xFD, 0xFF, 0x18, 0x32,                                           // notes: (255, 24, 50)
        0xFE, 0xFF, 0x02, 0x63,                                           // rhythms: (255, 2, 99)
    });
    // clang-format on
    ASSERT_EQ(expected.size(), 73u);

    EXPECT_EQ(encodeSong(song), expected);
}

TEST(SongFileEncode, SettingsGoInRecordOrderLowByteFirstWithZeroFiller)
{
    SongState song;
    // The measures and the tempo have different high and low bytes, so a swapped byte order would
    // show: 0x0102 must come out as 02 01.
    Track track = makeTrack({.description = "ab",
                             .startMeasure = 0x0102,
                             .endMeasure = 0x0304,
                             .tempo = 0x0506,
                             .patch = 7,
                             .volume = 8,
                             .channel = 9,
                             .timeSigNumerator = 10,
                             .timeSigDenominator = 11,
                             .octave = 12});
    // Bytes after the terminator are stale in memory; the file gets zeros.
    track.description[10] = 'z';
    song.tracks.insert(track);

    const std::string out = encodeSong(song);

    // 67 is the mode byte, the FC, 51 bytes of description, 12 bytes of settings, and FD and FE
    // for two empty tables.
    ASSERT_EQ(out.size(), 67u);
    EXPECT_EQ(out.substr(1, 4), bytes({0xFC, 'a', 'b', 0}));
    // Offset 4 is the terminator after "ab", and the description field ends at offset 52, which
    // makes 49 zeros. The stale 'z' at description[10] would land at offset 12, inside this
    // stretch.
    EXPECT_EQ(out.substr(4, 49), std::string(49, '\0'));
    EXPECT_EQ(out.substr(53), bytes({0x02, 0x01, 0x04, 0x03, 0x06, 0x05, 7, 8, 9, 10, 11, 12, 0xFD, 0xFE}));
}

// With no track there is no FC and no table marker either. ModeNone has no byte of its own and
// shares FB with ModeRandom.
TEST(SongFileEncode, SongWithoutTracksIsItsModeByte)
{
    const struct {
        SongMode mode;
        std::string expected;
    } cases[] = {
        {SongMode::ModeRandom, bytes({0xFB})},
        {SongMode::ModeConditional, bytes({0xFA})},
        {SongMode::ModeNone, bytes({0xFB})},
    };
    for (const auto& c : cases) {
        SongState song;
        song.mode = c.mode;
        EXPECT_EQ(encodeSong(song), c.expected) << static_cast<int>(c.mode);
    }
}

// FC, the description field and fixed settings: measures 1..4, tempo 300,
// patch 5, volume 100, channel 2, 3/8, octave 1.
std::string head(std::string_view description)
{
    // The result is 64 bytes long: FC at offset 0, the description at 1 to 51, start measure at
    // 52, end measure at 54, tempo at 56, then six single bytes. Tests below cut or patch it at
    // these offsets, so they depend on this layout.
    std::string out = bytes({0xFC});
    out += description;
    // The description may have at most 51 characters; a longer one would make the unsigned
    // subtraction wrap around. Exactly 51 leaves no room for a zero byte.
    out.append(51 - description.size(), '\0');
    return out + bytes({0x01, 0x00, 0x04, 0x00, 0x2C, 0x01, 5, 100, 2, 3, 8, 1});
}

// The values must stay equal to the bytes that head writes, for instance tempo 300 for 2C 01.
// Change both together, or the decoder cases fail although the decoder is right.
TrackSpec headTrack(std::string description, std::vector<WeightEntry> notes = {},
                    std::vector<WeightEntry> rhythms = {})
{
    return {.description = std::move(description),
            .startMeasure = 1,
            .endMeasure = 4,
            .tempo = 300,
            .patch = 5,
            .volume = 100,
            .channel = 2,
            .timeSigNumerator = 3,
            .timeSigDenominator = 8,
            .octave = 1,
            .notes = std::move(notes),
            .rhythms = std::move(rhythms)};
}

// A file may end anywhere and still load. The fields not reached keep their defaults: "ab" written
// over "Empty Track" gives "abpty Track", and a tempo cut after its low byte 2C gives 0x002C,
// because the high byte of the default 120 is 0.
TEST(SongFileDecode, ReadsWhatTheFileHoldsWhateverItsShape)
{
    // FD opens the notes and FE the rhythms, so fd + fe right after a head is a track with two
    // empty tables.
    const std::string fd = bytes({0xFD}), fe = bytes({0xFE});
    // Entries are read into one record that lives for the whole load. In the case of tracks A and
    // B, A's last rhythm is (255, 2, 99); B's rhythm consists of the single byte 03, so it becomes
    // (3, 2, 99). Markers count only where an entry's from or a marker is due, which is why FE can
    // be a to or a weight.
    const struct {
        const char* name;
        std::string file;
        SongMode mode;
        std::vector<TrackSpec> tracks;
    } cases[] = {
        {"empty file", "", SongMode::ModeRandom, {}},
        {"only FA", bytes({0xFA}), SongMode::ModeConditional, {}},
        {"only FB", bytes({0xFB}), SongMode::ModeRandom, {}},
        {"first byte 00 still random",
         bytes({0x00}) + head("A") + fd + fe,
         SongMode::ModeRandom,
         {headTrack("A")}},
        {"first byte FC is the mode byte, not a track",
         bytes({0xFC}) + head("A") + fd + fe,
         SongMode::ModeRandom,
         {headTrack("A")}},
        {"ends right after FC: one default track", bytes({0xFA, 0xFC}), SongMode::ModeConditional, {{}}},
        {"ends inside the description: the rest stays default",
         bytes({0xFB, 0xFC, 'a', 'b'}),
         SongMode::ModeRandom,
         {{.description = "abpty Track"}}},
        {"ends after the low byte of the tempo: high byte stays default",
         bytes({0xFB}) + head("A").substr(0, 57),
         SongMode::ModeRandom,
         {{.description = "A", .startMeasure = 1, .endMeasure = 4, .tempo = 0x2C}}},
        {"ends after the settings", bytes({0xFB}) + head("A"), SongMode::ModeRandom, {headTrack("A")}},
        {"ends after the from of the first entry: to and weight are 0",
         bytes({0xFB}) + head("A") + bytes({0xFD, 0x18}),
         SongMode::ModeRandom,
         {headTrack("A", {{24, 0, 0}})}},
        {"ends inside a later entry: it keeps the entry before's values",
         bytes({0xFB}) + head("A") + bytes({0xFD, 0xFF, 0x18, 0x32, 0x07, 0x19}),
         SongMode::ModeRandom,
         {headTrack("A", {{7, 25, 50}, {255, 24, 50}})}},
        {"the one entry of the load carries across tables and tracks",
         bytes({0xFB}) + head("A") + bytes({0xFD, 0xFF, 0x18, 0x32, 0xFE, 0xFF, 0x02, 0x63}) + head("B") +
             bytes({0xFD, 0xFE, 0x03}),
         SongMode::ModeRandom,
         {headTrack("A", {{255, 24, 50}}, {{255, 2, 99}}), headTrack("B", {}, {{3, 2, 99}})}},
        {"FC instead of FD: no entries, and the FC opens the next track",
         bytes({0xFB}) + head("A") + head("B") + bytes({0xFD, 0xFF, 0x01, 0x02, 0xFE}),
         SongMode::ModeRandom,
         {headTrack("A"), headTrack("B", {{255, 1, 2}})}},
        {"another byte instead of FD: that track is the last one read",
         bytes({0xFB}) + head("A") + bytes({0x00}) + head("B") + fd + fe,
         SongMode::ModeRandom,
         {headTrack("A")}},
        {"markers inside fields are read by position",
         bytes({0xFA}) + head("x\xFC\xFD\xFE\xFAy") +
             bytes({0xFD, 0x01, 0xFE, 0xFC, 0xFC, 0xFD, 0xFE, 0xFE}) +
             bytes({0xFE, 0xFC, 0xFE, 0xFF, 0xFD, 0xFA}),
         SongMode::ModeConditional,
         {headTrack("x\xFC\xFD\xFE\xFAy", {{1, 254, 252}, {252, 253, 254}},
                    {{254, 252, 254}, {255, 253, 250}})}},
        {"values outside the ranges load as they stand",
         bytes({0xFB, 0xFC, 0}) + std::string(50, '\0') +
             bytes({0x09, 0x00, 0x02, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x03, 0x09, 0xFD, 0x60, 0x61,
                    0x00, 0xFE}),
         SongMode::ModeRandom,
         {{.description = "",
           .startMeasure = 9,
           .endMeasure = 2,
           .tempo = 0,
           .patch = 255,
           .volume = 255,
           .channel = 0,
           .timeSigNumerator = 0,
           .timeSigDenominator = 3,
           .octave = 9,
           .notes = {{0x60, 0x61, 0}}}}},
        {"tracks out of track order are inserted in order",
         bytes({0xFB}) + head("B") + fd + fe + head("A") + fd + fe + bytes({0xFC, 'A'}),
         SongMode::ModeRandom,
         {{.description = "Ampty Track"}, headTrack("A"), headTrack("B")}},
        {"entries out of from order come back sorted, file order kept within a from",
         bytes({0xFA}) + head("A") +
             bytes({0xFD, 5, 1, 1, 2, 2, 2, 5, 3, 3, 2, 4, 4, 0xFE, 4, 0, 9, 1, 1, 9}),
         SongMode::ModeConditional,
         {headTrack("A", {{2, 2, 2}, {2, 4, 4}, {5, 1, 1}, {5, 3, 3}}, {{1, 1, 9}, {4, 0, 9}})}},
        {"a description without a zero byte is cut to 50 characters",
         bytes({0xFB, 0xFC}) + std::string(51, 'q') +
             bytes({0x01, 0x00, 0x04, 0x00, 0x2C, 0x01, 5, 100, 2, 3, 8, 1, 0xFD, 0xFE}),
         SongMode::ModeRandom,
         {headTrack(std::string(50, 'q'))}},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SongReadResult result{};
        const SongState song = decoded(c.file, &result);

        // Odd or truncated content is not an error to the decoder, so the same result is expected
        // for each row.
        EXPECT_EQ(result, SongReadResult::Ok);
        EXPECT_EQ(song.mode, c.mode);
        // The order of the tracks is compared too, so a row must list them in table order, which
        // need not be file order.
        EXPECT_EQ(song.tracks.tracks(), makeTracks(c.tracks));
    }
}

TEST(SongFileDecode, AddsToTheTracksAlreadyThereAndLeavesTheLastTrackInScratch)
{
    SongState song;
    // Start measure 2 puts this track behind the loaded one, which starts at measure 1, so the
    // check below also shows that loading inserts in order instead of appending.
    song.tracks.insert(makeTrack({.description = "kept", .startMeasure = 2}));
    std::istringstream in(bytes({0xFB}) + head("A") + bytes({0xFD, 0xFE}));

    ASSERT_EQ(decodeSong(in, song), SongReadResult::Ok);

    EXPECT_EQ(song.tracks.tracks(), makeTracks({headTrack("A"), {.description = "kept", .startMeasure = 2}}));
    EXPECT_EQ(song.ScratchTrack, makeTrack(headTrack("A")));
    // Missing fields are filled from defaults, so a load that altered the default track would
    // change what later loads produce.
    EXPECT_EQ(song.DefaultTrack, Track{});
}

TEST(SongFileDecode, LoadsAnyNumberOfTracksAndEntries)
{
    std::string file = bytes({0xFA});
    for (int t = 0; t < 1000; ++t) {
        file += head("T") + bytes({0xFD});
        // The first track gets 5000 entries and the others one each. Only 49 * 49 = 2401 pairs of
        // from and to exist, so pairs recur and repeated entries must be kept. No from exceeds 48,
        // so none can be taken for a marker.
        for (int e = 0; e < (t == 0 ? 5000 : 1); ++e)
            file += bytes({e % 49, (e / 49) % 49, 1});
        file += bytes({0xFE});
    }

    const SongState song = decoded(file);

    ASSERT_EQ(song.tracks.count(), 1000u);
    std::size_t entries = 0;
    for (const Track& track : song.tracks.tracks())
        entries += track.noteTable.count();
    // 5000 entries of the first track plus one for each of the 999 others.
    EXPECT_EQ(entries, 5000u + 999u);
}

// The reader places tracks and entries all at once; the result must be what
// one insert and one add after another give, whatever order the file holds.
TEST(SongFileDecode, TracksAndEntriesInDescendingOrderWithTwinsReadAsInsertedOneByOne)
{
    std::string file = bytes({0xFB});
    SongState expected;
    for (int t = 0; t < 600; ++t) {
        // Start measures 200 down to 1, three twins each told apart by tempo.
        const int start = 200 - t / 3;
        std::string record = head("T");
        // Only the low byte is patched, which is enough for 200 down to 1; head has already set
        // the high byte to 0.
        record[52] = static_cast<char>(start);
        record[56] = static_cast<char>(t % 3);
        file += record + bytes({0xFD});
        Track track = makeTrack(headTrack("T"));
        track.startMeasure = static_cast<std::uint16_t>(start);
        // Patching the low byte leaves the high byte of 300 (0x012C) in place, so the three twins
        // have tempos 256, 257 and 258.
        track.tempo = static_cast<std::uint16_t>((300 & 0xFF00) | (t % 3));
        // Four neighbouring entries share a from, which falls from 48 to 34, while to counts up
        // from 0 to 59. Sorting has to reverse the groups yet keep the file order within each, and
        // to reveals any change in that order.
        for (int e = 0; e < 60; ++e) {
            const WeightEntry entry{static_cast<std::uint8_t>(48 - e / 4), static_cast<std::uint8_t>(e), 1};
            file += bytes({entry.from, entry.to, entry.weight});
            track.noteTable.add(entry);
        }
        file += bytes({0xFE});
        // Here the reference comes from plain insert and add calls in file order, so twins must
        // end up in the same sequence as in the decoded song.
        expected.tracks.insert(track);
    }

    const SongState song = decoded(file);

    EXPECT_EQ(song.tracks, expected.tracks);
}

TEST(SongFileRoundTrip, EncodedSongDecodesToTheSameSong)
{
    for (SongMode mode : {SongMode::ModeRandom, SongMode::ModeConditional}) {
        const SongState song = test::sampleSong(mode);

        const SongState back = decoded(encodeSong(song));

        EXPECT_EQ(back.mode, mode);
        EXPECT_EQ(back.tracks, song.tracks);
        // Encoding again also catches differences that the comparison of mode and tracks might not
        // cover.
        EXPECT_EQ(encodeSong(back), encodeSong(song));
    }
}

// The unset mode does not survive the trip: it is written as FB, and FB reads back as ModeRandom.
TEST(SongFileRoundTrip, UnsetModeIsWrittenAsRandom)
{
    SongState song = test::sampleSong(SongMode::ModeRandom);
    song.mode = SongMode::ModeNone;

    const SongState back = decoded(encodeSong(song));

    EXPECT_EQ(back.mode, SongMode::ModeRandom);
    EXPECT_EQ(back.tracks, song.tracks);
}

} // namespace
} // namespace stochord
