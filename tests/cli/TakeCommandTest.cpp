// --take K and --draws N through the program, against the generator run the
// way the desktop program runs it: Generate after Generate on one song.
#include "generator/GenerateSteps.h"
#include "generator/SongGenerator.h"
#include "generator/SongWriter.h"
#include "songfile/SongFile.h"
#include "tests/generator/SongFixtures.h"
#include "tests/support/core/FileBytes.h"
#include "tests/support/core/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>

namespace stochord {
namespace {

namespace fs = std::filesystem;
using namespace test;

// Keeps what each Generate played.
class RecordingSteps : public GenerateSteps {
public:
    // Holds bytes rather than paths, so an entry stays as it was even if a later Generate writes
    // to the same path. Entry 0 is the first Generate.
    std::vector<std::string> played;

    void BeginBusy() override {}
    void EndBusy() override {}
    void PlayMidiFile(const fs::path& midiFile) override { played.push_back(readBytes(midiFile)); }
    void OfferMidiExport(const fs::path&) override {}
    // A reported failure fails the running test but lets it go on.
    void ReportFailure(std::string_view message) override { ADD_FAILURE() << message; }
};

// Notes of three lengths, so how many values a take draws depends on what it drew.
SongState songOfMixedLengths(SongMode mode)
{
    // Because the number of draws varies, the start of take K cannot be found by skipping a fixed
    // count of values: the takes before it have to be played through.
    if (mode == SongMode::ModeRandom) {
        return makeSong(mode, {{.description = "Track",
                                .startMeasure = 1,
                                .endMeasure = 3,
                                .notes = weights({{0, 3}, {4, 2}, {7, 1}}),
                                .rhythms = weights({{1, 1}, {2, 2}, {3, 2}})},
                               {.description = "Track",
                                .startMeasure = 2,
                                .endMeasure = 4,
                                .channel = 2,
                                .notes = weights({{12, 1}, {19, 1}}),
                                .rhythms = weights({{0, 1}, {3, 1}})}});
    }
    // Each value that a transition leads to also has one leading out of it, as 0 to 7 and then 7
    // to 4 or 0, so the chain has no dead end in notes or rhythms.
    return makeSong(mode, {{.description = "Track",
                            .startMeasure = 1,
                            .endMeasure = 4,
                            .notes = {transition(0, 4, 1), transition(0, 7, 2), transition(4, 0, 1),
                                      transition(7, 4, 1), transition(7, 0, 1)},
                            .rhythms = {transition(1, 3, 1), transition(2, 3, 1), transition(3, 2, 1),
                                        transition(3, 1, 1)}}});
}

class TakeCommandTest : public ::testing::TestWithParam<SongMode> {
protected:
    // The files of the first `count` Generates after `draws` values were drawn.
    std::vector<std::string> generates(const SongState& start, unsigned long draws, int count)
    {
        // Works on a copy, so that calls with different draws all start from the same random
        // state.
        SongState song = start;
        for (unsigned long d = 0; d < draws; ++d)
            song.random.Next();
        RecordingSteps steps;
        // Each pass gets the same song, whose random state the previous one has moved on. That
        // makes entry 1 the second Generate of a session and not a repeat of the first.
        for (int i = 0; i < count; ++i)
            SongGenerator(song, steps, dir_ / "private").run();
        return steps.played;
    }

    std::string cli(const fs::path& song, const std::string& words)
    {
        const fs::path out = dir_ / "take.mid";
        const std::string command =
            "'" STOCHORD_CLI "' generate '" + song.string() + "' -o '" + out.string() + "' " + words;
        const int status = std::system(command.c_str());
        // Both parts are needed: the exit status means something only if the process exited
        // normally.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
        std::string bytes = readBytes(out);
        // Removed once read, so a later run that writes nothing cannot pass on this take's bytes.
        fs::remove(out);
        return bytes;
    }

    const ScratchDirectory dir_;
};

// The expected bytes come from running the generator in this process, the actual ones from the
// program reading the same song from its file.
TEST_P(TakeCommandTest, TakeK_IsTheKthGenerateAfterStartUp_AfterDrawsN)
{
    const SongState song = songOfMixedLengths(GetParam());
    const fs::path file = dir_ / "song.skd";
    ASSERT_EQ(writeSongFile(file, song), SongWriteResult::Ok);
    const auto fromStart = generates(song, 0, 4);
    const auto afterDraws = generates(song, 5, 3);
    // If successive takes were alike, a --take that was off by one could go unnoticed.
    ASSERT_NE(fromStart[1], fromStart[2]);

    struct Case {
        std::string words;
        std::string expected;
    };
    // K counts from 1 and the vectors from 0, so --take 4 is fromStart[3]. No words at all mean
    // take 1 after no draws. The draws come before the first take whichever option is written
    // first: --take 3 --draws 5 drops five values, plays two takes and writes the third,
    // afterDraws[2].
    const Case cases[] = {
        {"", fromStart[0]},
        {"--take 1", fromStart[0]},
        {"--draws 0", fromStart[0]},
        {"--take 2", fromStart[1]},
        {"--take 4", fromStart[3]},
        {"--take 3 --draws 5", afterDraws[2]},
        {"--draws 5 --take 1", afterDraws[0]},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cli(file, c.words), c.expected) << c.words;
    // Ties the recorded Generates to the fixtures' own helper for a first take. The song is still
    // in its starting state here, as generates() only changed copies.
    EXPECT_EQ(fromStart[0], firstGenerateMidi(song, 0));
}

// Runs the test once for each mode, since songOfMixedLengths() builds a different kind of table
// for each.
INSTANTIATE_TEST_SUITE_P(BothModes, TakeCommandTest,
                         ::testing::Values(SongMode::ModeRandom, SongMode::ModeConditional));

} // namespace
} // namespace stochord
