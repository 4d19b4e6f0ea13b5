// --keep T=FILE through the program: the kept track's chunk is the earlier
// file's byte for byte, every other track the plain take's with the same
// words; and each way the words or the file can be wrong gives one line.
#include "midi/TrackChunks.h"
#include "songfile/SongFile.h"
#include "tests/support/core/FileBytes.h"
#include "tests/support/core/FourTrackSong.h"
#include "tests/support/core/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sys/wait.h>

namespace stochord {
namespace {

namespace fs = std::filesystem;
using namespace test;

// Outcome of one program run. A status of -1 stands for a run that did not end by a normal exit,
// so it cannot match the codes 0, 1 and 2 the tests expect.
struct CliRun {
    int status = -1;
    std::string errors;
};

// Each test runs once per song mode, with its own song file and earlier take made in SetUp.
class KeepCommandTest : public ::testing::TestWithParam<SongMode> {
protected:
    void SetUp() override
    {
        // The order matters: generate() reads song.skd from disk, and old.mid holds the bytes it
        // returns. The draws value 40 differs from the takes the tests ask for, so kept and fresh
        // tracks can be told apart.
        song_ = fourTrackSong(GetParam());
        ASSERT_EQ(writeSongFile(path("song.skd"), song_), SongWriteResult::Ok);
        old_ = generate("--draws 40");
        writeBytes(path("old.mid"), old_);
    }

    fs::path path(const std::string& name) const { return dir_.path() / name; }

    // The words reach a shell as they stand, so callers must quote paths themselves. Only the
    // error stream is caught, and its file is overwritten by each run.
    CliRun run(const std::string& words)
    {
        const std::string command = "'" STOCHORD_CLI "' " + words + " 2>'" + path("errors").string() + "'";
        CliRun result;
        const int status = std::system(command.c_str());
        // std::system returns a wait status, not the exit code, so the code has to be extracted
        // before it is compared.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.errors = readBytes(path("errors"));
        return result;
    }

    std::string generate(const std::string& words, const std::string& song = "song.skd")
    {
        // Without this, a run that writes nothing would hand back the bytes of the previous take.
        fs::remove(path("take.mid"));
        const CliRun done =
            run("generate '" + path(song).string() + "' -o '" + path("take.mid").string() + "' " + words);
        EXPECT_EQ(done.status, 0) << words << ": " << done.errors;
        return readBytes(path("take.mid"));
    }

    // keep(2) gives --keep 2='<dir>/old.mid'; the shell strips the quotes and passes
    // 2=<dir>/old.mid as one word.
    std::string keep(int track, const std::string& file = "old.mid") const
    {
        return "--keep " + std::to_string(track) + "='" + path(file).string() + "'";
    }

    SongState song_;
    std::string old_;
    const test::ScratchDirectory dir_;
};

// Returns copies as strings, so the result outlives the MIDI bytes, which callers often pass as a
// temporary. In a take of the four-track song chunk 0 belongs to no song track, and chunk t is
// track t.
std::vector<std::string> chunksOf(const std::string& midi)
{
    const TrackChunks split = splitTrackChunks(midi);
    EXPECT_TRUE(split.ok) << split.error;
    return {split.chunks.begin(), split.chunks.end()};
}

// The notes of song track `track` (from 1) in a roll SVG, without their places.
std::vector<std::string> rollNotes(const std::string& svg, int track)
{
    // The quote closing the track number keeps track 1 from matching track 10. The group captures
    // key, tick and length only, so the notes of two drawings compare equal even if their
    // rectangles lie elsewhere.
    const std::regex note("<rect data-track=\"" + std::to_string(track) +
                          "\" (data-key=\"[0-9]+\" data-tick=\"[0-9]+\" data-ticks=\"[0-9]+\")");
    std::vector<std::string> notes;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), note); it != std::sregex_iterator(); ++it)
        notes.push_back((*it)[1]);
    return notes;
}

TEST_P(KeepCommandTest, KeptTracksAreTheEarlierFilesChunks_EveryOtherTrackThePlainTakes)
{
    // One track kept, two kept beside another take option, and all four kept, where only chunk 0
    // still comes from the plain take.
    const struct {
        std::string take;
        std::vector<int> kept;
    } cases[] = {
        {"--draws 7", {2}},
        {"--take 3", {2, 4}},
        {"--draws 7", {1, 2, 3, 4}},
    };
    const std::vector<std::string> earlier = chunksOf(old_);
    for (const auto& c : cases) {
        std::string words = c.take;
        for (const int t : c.kept)
            words += " " + keep(t);
        SCOPED_TRACE(words);
        const std::vector<std::string> plain = chunksOf(generate(c.take));
        const std::vector<std::string> kept = chunksOf(generate(words));
        ASSERT_EQ(kept.size(), 5u);
        // If both takes were the same, the chunk comparison below could not show which file a
        // chunk came from.
        ASSERT_NE(plain, earlier);
        for (std::size_t i = 0; i < kept.size(); ++i) {
            // With {2, 4} kept, chunks 2 and 4 must equal the earlier file's and chunks 0, 1 and 3
            // the plain take's. Chunk 0 is in no kept list.
            const bool isKept = std::find(c.kept.begin(), c.kept.end(), static_cast<int>(i)) != c.kept.end();
            EXPECT_EQ(kept[i], isKept ? earlier[i] : plain[i]) << "chunk " << i;
        }
    }

    // roll draws the same take: track 2's notes from the earlier file, track 1's from the plain take.
    const auto roll = [this](const std::string& words) {
        fs::remove(path("roll.svg"));
        const CliRun done =
            run("roll '" + path("song.skd").string() + "' -o '" + path("roll.svg").string() + "' " + words);
        EXPECT_EQ(done.status, 0) << done.errors;
        return readBytes(path("roll.svg"));
    };
    const std::string keeping = roll("--draws 7 " + keep(2));
    // old.mid was made with --draws 40, so drawing that take gives the notes track 2 must show.
    EXPECT_EQ(rollNotes(keeping, 2), rollNotes(roll("--draws 40"), 2));
    EXPECT_EQ(rollNotes(keeping, 1), rollNotes(roll("--draws 7"), 1));
    // Two empty lists would also compare equal, so this makes sure that notes were matched.
    EXPECT_FALSE(rollNotes(keeping, 2).empty());
}

TEST_P(KeepCommandTest, WrongWordsOrFiles_AreOneLineEach_WithTheStatusTheyCall)
{
    writeBytes(path("cut.mid"), old_.substr(0, old_.size() - 20));
    writeBytes(path("text.mid"), "not a MIDI file at all\n");
    SongState twoTracks = song_;
    // The higher index goes first: removing index 2 before it would shift the last track down and
    // leave no index 3.
    twoTracks.tracks.removeAt(3);
    twoTracks.tracks.removeAt(2);
    ASSERT_EQ(writeSongFile(path("two.skd"), twoTracks), SongWriteResult::Ok);
    writeBytes(path("two.mid"), generate("", "two.skd"));
    // Writes a copy of song_ with one track changed and returns the words to generate from it,
    // ending in a space so that options can be appended. The index counts from 0 while --keep
    // counts from 1: index 1 is the track keep(2) names.
    const auto changed = [this](const std::string& name, void (*change)(Track&), std::size_t index) {
        SongState song = song_;
        Track track = song.tracks.at(index);
        change(track);
        song.tracks.removeAt(index);
        song.tracks.insert(track);
        EXPECT_EQ(writeSongFile(path(name), song), SongWriteResult::Ok);
        return "generate '" + path(name).string() + "' -o '" + path("take.mid").string() + "' ";
    };
    const std::string generateWords =
        "generate '" + path("song.skd").string() + "' -o '" + path("take.mid").string() + "' ";
    // Status 2 is for words that are wrong in themselves, 1 for well-formed words that the song or
    // file cannot satisfy: track 5 parses, but the song has four. The whole table is built before
    // the first run, so each changed song needs its own file name.
    const struct {
        std::string words;
        int status;
        const char* says;
    } cases[] = {
        {generateWords + "--keep 2", 2, "needs T=FILE.mid"},
        {generateWords + "--keep 0=old.mid", 2, "needs T=FILE.mid"},
        {generateWords + "--keep '=old.mid'", 2, "needs T=FILE.mid"},
        {generateWords + keep(2) + " " + keep(2), 2, "names track 2 twice"},
        {generateWords + keep(5), 1, "the song has 4 tracks"},
        {generateWords + keep(2, "missing.mid"), 1, "No such file or directory"},
        {generateWords + keep(2, "text.mid"), 1, "not a MIDI file"},
        {generateWords + keep(2, "cut.mid"), 1, "cannot keep track 2 from"},
        {generateWords + keep(2, "song.skd"), 1, "cannot keep track 2 from"},
        {changed(
             "channel.skd", [](Track& t) { t.channel = 7; }, 1) +
             keep(2),
         1, "its channel differs (2 there, 7 in the song)"},
        {changed(
             "patch.skd", [](Track& t) { t.patch = 5; }, 1) +
             keep(2),
         1, "its patch differs"},
        {changed(
             "end.skd", [](Track& t) { t.endMeasure = 6; }, 2) +
             keep(3),
         1, "its measures differ"},
        {changed(
             "longer.skd", [](Track& t) { t.endMeasure = 12; }, 2) +
             keep(3),
         1, "its measures differ"},
        {changed(
             "tempo.skd", [](Track& t) { t.tempo = 90; }, 0) +
             keep(2),
         1, "its tempo differs"},
        {changed(
             "metre.skd", [](Track& t) { t.timeSigNumerator = 3; }, 0) +
             keep(3),
         1, "starts elsewhere"},
        {changed(
             "denominator.skd", [](Track& t) { t.timeSigDenominator = 8; }, 0) +
             keep(1),
         1, "its metre differs"},
        {generateWords + keep(3, "two.mid"), 1, "it has no track 3 (it holds 2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        // SetUp and the building of two.mid leave a take behind, which would fail the check that
        // nothing is written.
        fs::remove(path("take.mid"));
        const CliRun done = run(c.words);
        EXPECT_EQ(done.status, c.status);
        EXPECT_NE(done.errors.find(c.says), std::string::npos) << done.errors;
        // Exactly one line break: a second message or a usage text after the error would fail
        // here.
        EXPECT_EQ(std::count(done.errors.begin(), done.errors.end(), '\n'), 1) << done.errors;
        EXPECT_FALSE(fs::exists(path("take.mid"))) << "nothing is written";
    }

    // The weights of the kept track may change: that is how one keeps a line.
    const std::string weights = changed(
        "weights.skd", [](Track& t) { t.noteTable.removeAt(0); }, 1);
    EXPECT_EQ(run(weights + "--draws 7 " + keep(2)).status, 0);
    // The loop removed take.mid before its last refused run, so these bytes come from the run just
    // above.
    EXPECT_EQ(chunksOf(readBytes(path("take.mid"))).at(2), chunksOf(old_).at(2));
}

INSTANTIATE_TEST_SUITE_P(BothModes, KeepCommandTest,
                         ::testing::Values(SongMode::ModeRandom, SongMode::ModeConditional));

} // namespace
} // namespace stochord
