// Keeping tracks: a kept track's chunk is copied byte for byte from the
// earlier take, and every other track gets exactly what the plain take draws.
#include "generator/KeptTracks.h"
#include "generator/SongWriter.h"
#include "midi/TrackChunks.h"
#include "take/KeepRelease.h"

#include "tests/support/core/FourTrackSong.h"

#include <gtest/gtest.h>

#include <sstream>

namespace stochord {
namespace {

using test::fourTrackSong;

// Returns strings of its own, so the result stays valid after midi is gone. A failed split is
// recorded but does not stop the test.
std::vector<std::string> chunksOf(const std::string& midi)
{
    const TrackChunks split = splitTrackChunks(midi);
    EXPECT_TRUE(split.ok) << split.error;
    return {split.chunks.begin(), split.chunks.end()};
}

// The file `plain` with the chunks of song tracks `tracks` (from 0) taken from `old`.
std::string spliced(const std::string& plain, const std::string& old, const std::vector<std::size_t>& tracks)
{
    std::vector<std::string> chunks = chunksOf(plain);
    const std::vector<std::string> earlier = chunksOf(old);
    // Chunk 0 belongs to no song track, so song track t is chunk t + 1: the bass, track 1, is
    // chunk 2. at() throws if the take has too few chunks.
    for (const std::size_t t : tracks)
        chunks.at(t + 1) = earlier.at(t + 1);
    // The first 14 bytes are the MThd header: 4 of name, 4 of length and 6 of data. It comes from
    // the plain take.
    std::string file = plain.substr(0, 14);
    for (const std::string& chunk : chunks)
        file += chunk;
    return file;
}

// Builds the kept set from an earlier take, with the same shift by one: KeptTracks counts song
// tracks from 0, while the chunk list starts with the one that is no song track.
KeptTracks keepFrom(const std::string& old, const std::vector<std::size_t>& tracks)
{
    const std::vector<std::string> earlier = chunksOf(old);
    KeptTracks kept;
    for (const std::size_t t : tracks)
        kept.keep(t, earlier.at(t + 1));
    return kept;
}

// Generates an earlier take at 977 draws, then the same song at 31 draws with and without kept
// tracks. The keeping take must equal the plain one with the kept chunks spliced in.
TEST(KeptTracks, TheTakeWithTracksKept_IsThePlainTakeWithThoseChunksReplaced_InBothModes)
{
    struct Case {
        const char* name;
        std::vector<std::size_t> kept;
        bool editKeptWeights; // the kept track's weights change: it draws other values, into nothing
    };
    const Case cases[] = {
        {"the bass", {1}, false},
        {"the first and last", {0, 3}, false},
        {"every track", {0, 1, 2, 3}, false},
        {"the bass, its weights changed since", {1}, true},
    };
    for (const SongMode mode : {SongMode::ModeRandom, SongMode::ModeConditional}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (mode == SongMode::ModeRandom ? ", random" : ", conditional"));
            SongState song = fourTrackSong(mode);
            const std::string old = firstGenerateMidi(song, 977);
            // The earlier take exists already, so its bass chunk still comes from the old weights.
            // The plain and the keeping take are both drawn with the new ones.
            if (c.editKeptWeights) {
                Track bass = song.tracks.at(1);
                bass.noteTable.removeAt(0);
                song.tracks.removeAt(1);
                song.tracks.insert(bass);
            }
            const KeptTracks kept = keepFrom(old, c.kept);
            const std::string plain = firstGenerateMidi(song, 31);
            const std::string keeping = firstGenerateMidi(song, 31, &kept);
            // If both takes were equal, splicing would change nothing and the comparison below
            // would prove nothing.
            ASSERT_NE(plain, old);
            EXPECT_EQ(keeping, spliced(plain, old, c.kept));

            // The song's own source moves on exactly as far as without keeping.
            SongState a = song;
            // Two copies start from the same random state, one generating plainly and one with
            // kept tracks. An equal count of draws and an equal next value show that a kept track
            // still uses up its draws, so later takes are not shifted. The counts are compared
            // first because Next itself takes a draw.
            SongState b = song;
            std::ostringstream outA;
            std::ostringstream outB;
            ASSERT_TRUE(generateSongMidi(a, outA));
            ASSERT_TRUE(generateSongMidi(b, outB, &kept));
            EXPECT_EQ(a.random.draws(), b.random.draws());
            EXPECT_EQ(a.random.Next(), b.random.Next());
            // Compares from byte 14 on, so just the track chunks and not the header.
            EXPECT_EQ(outB.str().substr(14), spliced(outA.str(), old, c.kept).substr(14));
        }
    }
}

TEST(KeptTracks, KeepAndRelease_CountTheKeptTracks)
{
    using namespace std::literals;
    // Keeping track 2 again replaces its chunk: the count stays 2 and the size becomes 12, from 4
    // bytes of name, 4 of length and 4 of data. The sv suffix is needed because a plain C string
    // would end at the first zero byte.
    KeptTracks kept;
    EXPECT_TRUE(kept.empty());
    kept.keep(2, "MTrk\0\0\0\0"sv);
    kept.keep(5, "MTrk\0\0\0\0"sv);
    kept.keep(2, "MTrk\0\0\0\4\0\xFF\x2F\0"sv);
    EXPECT_EQ(kept.count(), 2u);
    EXPECT_EQ(kept.tracks(), (std::vector<std::size_t>{2, 5}));
    EXPECT_EQ(kept.chunk(2).size(), 12u);
    EXPECT_FALSE(kept.keeps(3));
    // A track that is not kept gives an empty chunk instead of an error.
    EXPECT_TRUE(kept.chunk(9).empty());
    // Releasing a track twice, or one that was not kept, changes nothing, so just 5 remains.
    kept.release(2);
    kept.release(2);
    kept.release(7);
    EXPECT_EQ(kept.tracks(), (std::vector<std::size_t>{5}));
}

TEST(TrackChunks, SplitsAFileIntoItsTrackChunks_AndSaysWhatIsWrongWithOneThatIsNot)
{
    const std::string take = firstGenerateMidi(fourTrackSong(SongMode::ModeRandom), 0);
    const TrackChunks split = splitTrackChunks(take);
    ASSERT_TRUE(split.ok) << split.error;
    // Four song tracks and the chunk before them make five.
    ASSERT_EQ(split.chunks.size(), 5u);
    std::string joined = take.substr(0, 14);
    for (const std::string_view chunk : split.chunks) {
        EXPECT_EQ(chunk.substr(0, 4), "MTrk");
        joined += chunk;
    }
    // The header and the chunks joined give the whole file again, so the split leaves no gap and
    // no overlap.
    EXPECT_EQ(joined, take);

    // A chunk of another kind is passed over.
    std::string withOther = take.substr(0, 14) + std::string("XXXX\0\0\0\2ab", 10) + take.substr(14);
    // The inserted chunk has 4 bytes of name, a length of 2 and the data ab. Its size of 10 is
    // passed to std::string because of the zero bytes inside.
    const TrackChunks other = splitTrackChunks(withOther);
    ASSERT_TRUE(other.ok) << other.error;
    EXPECT_EQ(other.chunks.size(), 5u);

    // Each entry breaks one thing. The long header claims 0x100, or 256, bytes of data where 6
    // follow; the file with fewer chunks loses its fifth while the header still counts five; the
    // last cut takes 3 bytes off the fifth chunk without changing its length field.
    const struct {
        const char* name;
        std::string bytes;
        const char* says;
    } bad[] = {
        {"empty", "", "no MThd header"},
        {"a song file", "Stochord song", "no MThd header"},
        {"header cut short", take.substr(0, 12), "no MThd header"},
        {"header longer than the file", std::string("MThd\0\0\1\0\0\1\0\1\0\x78", 14), "cut short"},
        {"fewer chunks than counted", take.substr(0, take.size() - split.chunks.back().size()),
         "ends before its track 5"},
        {"last chunk cut", take.substr(0, take.size() - 3), "track chunk 5 runs past the end"},
    };
    for (const auto& c : bad) {
        const TrackChunks result = splitTrackChunks(c.bytes);
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_NE(result.error.find(c.says), std::string::npos) << c.name << ": " << result.error;
    }
}

// Changes one setting at a time on a fresh copy of the bass track and compares the reason given.
// An empty reason means that the track stays kept, as expected for weights, description and
// volume.
TEST(KeepRelease, EverySettingThatShapesTheChunkReleases_WeightsAndTheDescriptionDoNot)
{
    const Track then = fourTrackSong(SongMode::ModeRandom).tracks.at(1);
    const struct {
        const char* name;
        void (*change)(Track&);
        const char* reason;
    } cases[] = {
        {"start", [](Track& t) { ++t.startMeasure; }, "its measures changed"},
        {"end", [](Track& t) { ++t.endMeasure; }, "its measures changed"},
        {"tempo", [](Track& t) { t.tempo += 1; }, "its tempo changed"},
        {"numerator", [](Track& t) { t.timeSigNumerator = 3; }, "its metre changed"},
        {"denominator", [](Track& t) { t.timeSigDenominator = 8; }, "its metre changed"},
        {"channel", [](Track& t) { t.channel = 9; }, "its channel changed"},
        {"patch", [](Track& t) { t.patch += 1; }, "its patch changed"},
        {"octave", [](Track& t) { t.octave += 1; }, "its octave changed"},
        {"weights", [](Track& t) { t.noteTable.removeAt(0); }, ""},
        {"description", [](Track& t) { t.setDescription("Other"); }, ""},
        {"volume", [](Track& t) { t.volume = 10; }, ""},
    };
    for (const auto& c : cases) {
        Track now = then;
        c.change(now);
        EXPECT_EQ(keepReleaseReason(then, now), c.reason) << c.name;
    }
    // The index counts from 0 but the message from 1, so index 1 reads as Track 2.
    EXPECT_EQ(keepReleaseMessage(1, "its tempo changed"), "Track 2 is no longer kept: its tempo changed.");
}

} // namespace
} // namespace stochord
