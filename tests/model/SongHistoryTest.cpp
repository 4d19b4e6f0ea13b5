#include "model/SongHistory.h"
#include "tests/support/core/TrackBuilder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace stochord {
namespace {

using test::makeSong;
using test::makeTrack;

// Two tracks whose runs hold entries of one `from` in an order that sorting
// would change: undo must give back exactly this order.
SongState twoTrackSong()
{
    return makeSong(SongMode::ModeConditional,
                    {{.description = "Bass",
                      .startMeasure = 1,
                      .endMeasure = 4,
                      .notes = {{3, 9, 5}, {3, 1, 7}, {7, 3, 2}},
                      .rhythms = {{2, 4, 1}, {2, 2, 9}}},
                     {.description = "Lead", .startMeasure = 2, .endMeasure = 8, .notes = {{0, 4, 10}}}});
}

struct Step {
    std::string name;
    void (*edit)(SongState&);
};

const std::vector<Step> kSteps = {
    {"Add Track", [](SongState& s) { s.tracks.insert(makeTrack({.startMeasure = 5, .endMeasure = 6})); }},
    {"Edit Track 1",
     [](SongState& s) {
         Track bass = s.tracks.at(0);
         bass.noteTable.add({3, 0, 4});
         bass.volume = 30;
         s.tracks.removeAt(0);
         s.tracks.insert(bass);
     }},
    {"Delete Track", [](SongState& s) { s.tracks.removeAt(1); }},
};

TEST(SongHistory, EachUndoGivesBackTheStateBeforeItsStepExactly_AndRedoTheStateAfter)
{
    // given: a saved song, then three steps
    SongState song = twoTrackSong();
    SongHistory history;
    history.reset(song);
    std::vector<SongSnapshot> states{SongSnapshot::of(song)};
    for (const Step& step : kSteps) {
        step.edit(song);
        ASSERT_TRUE(history.record(song, step.name));
        EXPECT_TRUE(song.modified);
        states.push_back(SongSnapshot::of(song));
    }
    EXPECT_FALSE(history.canRedo());

    // when / then: undo walks back, naming each step, the flag clear only at the saved state
    for (std::size_t i = kSteps.size(); i > 0; --i) {
        ASSERT_TRUE(history.canUndo());
        EXPECT_EQ(history.undoName(), kSteps[i - 1].name);
        ASSERT_TRUE(history.undo(song));
        EXPECT_TRUE(SongSnapshot::of(song) == states[i - 1]) << "undo of " << kSteps[i - 1].name;
        EXPECT_EQ(song.modified, i - 1 != 0);
        EXPECT_EQ(history.redoName(), kSteps[i - 1].name);
    }
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(history.undoName(), "");
    EXPECT_FALSE(history.undo(song));
    EXPECT_TRUE(SongSnapshot::of(song) == states[0]);
    EXPECT_EQ(song.tracks.at(0).noteTable.entries(),
              (std::vector<WeightEntry>{{3, 9, 5}, {3, 1, 7}, {7, 3, 2}}));

    // and redo walks forward again
    for (std::size_t i = 0; i < kSteps.size(); ++i) {
        ASSERT_TRUE(history.redo(song));
        EXPECT_TRUE(SongSnapshot::of(song) == states[i + 1]) << "redo of " << kSteps[i].name;
        EXPECT_TRUE(song.modified);
    }
    EXPECT_FALSE(history.redo(song));
}

TEST(SongHistory, SavedInTheMiddle_ClearsTheFlagThereOnly_AndANewStepPastItLeavesNoSavedState)
{
    SongState song = twoTrackSong();
    SongHistory history;
    history.reset(song);
    kSteps[0].edit(song);
    history.record(song, kSteps[0].name);
    history.markSaved();
    song.modified = false;
    kSteps[1].edit(song);
    history.record(song, kSteps[1].name);

    history.undo(song);
    EXPECT_FALSE(song.modified) << "back at the saved state";
    history.undo(song);
    EXPECT_TRUE(song.modified) << "before the saved state";
    history.redo(song);
    EXPECT_FALSE(song.modified);

    // when: undo past the save and make another step: the saved state can no longer be reached
    history.undo(song);
    kSteps[2].edit(song);
    ASSERT_TRUE(history.record(song, kSteps[2].name));
    EXPECT_FALSE(history.canRedo());
    EXPECT_FALSE(history.savedPosition().has_value());
    history.undo(song);
    EXPECT_TRUE(song.modified) << "the first state was not saved either: it was changed before the save";
}

TEST(SongHistory, AnOkThatChangedNothing_IsNoStep_AndLeavesTheFlag)
{
    SongState song = twoTrackSong();
    SongHistory history;
    history.reset(song);
    song.modified = true; // as a settings dialog's OK sets it

    EXPECT_FALSE(history.record(song, "Edit Track 1"));
    EXPECT_FALSE(history.canUndo());
    EXPECT_TRUE(song.modified);
}

TEST(SongHistory, UndoAndRedoLeaveTheRandomSourceTheFileNameAndTheWorkingTracksAlone)
{
    SongState song = twoTrackSong();
    song.fileName = "/songs/two.skd";
    SongHistory history;
    history.reset(song);
    kSteps[0].edit(song);
    history.record(song, kSteps[0].name);
    song.random.Seed(777); // a preset pressed after the step
    (void)song.random.Next();
    const RandomSource random = song.random;
    song.ScratchTrack = makeTrack({.description = "Scratch", .startMeasure = 9, .endMeasure = 9});
    const Track scratch = song.ScratchTrack;

    history.undo(song);
    history.redo(song);
    history.undo(song);

    EXPECT_EQ(song.random.state(), random.state());
    EXPECT_EQ(song.random.draws(), random.draws());
    EXPECT_EQ(song.fileName, "/songs/two.skd");
    EXPECT_TRUE(song.ScratchTrack == scratch);
}

TEST(SongHistory, ResetStartsANewHistory_SavedUnlessTheSongIsModified)
{
    SongState song = twoTrackSong();
    SongHistory history;
    history.reset(song);
    kSteps[0].edit(song);
    history.record(song, kSteps[0].name);

    // a learned song: new, but never saved
    song.modified = true;
    history.reset(song);
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
    EXPECT_FALSE(history.savedPosition().has_value());
    kSteps[2].edit(song);
    history.record(song, kSteps[2].name);
    history.undo(song);
    EXPECT_TRUE(song.modified);

    // an opened song
    song.modified = false;
    history.reset(song);
    EXPECT_EQ(history.savedPosition(), std::optional<std::size_t>{0});
}

TEST(SongHistory, ModeGivenBackByAnEmptyTrackView_DropsAModeStepThatGotNoTracks_ButKeepsADelete)
{
    // given: a new song, the random mode chosen
    SongState song;
    SongHistory history;
    history.reset(song);
    song.mode = SongMode::ModeRandom;
    ASSERT_TRUE(history.record(song, "Random Mode"));

    // when: the Track View closes with no tracks and the mode goes back to none
    song.mode = SongMode::ModeNone;
    history.amendMode(song);

    // then: there is nothing to undo, and the song is as saved
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(song.modified);
    EXPECT_EQ(history.savedPosition(), std::optional<std::size_t>{0});

    // given: the mode chosen again, a track added and deleted
    song.mode = SongMode::ModeRandom;
    history.record(song, "Random Mode");
    song.tracks.insert(makeTrack({.startMeasure = 1, .endMeasure = 2}));
    history.record(song, "Add Track");
    song.tracks.removeAt(0);
    history.record(song, "Delete Track");

    // when
    song.mode = SongMode::ModeNone;
    history.amendMode(song);

    // then: the delete stays, its state now without a mode
    EXPECT_EQ(history.undoName(), "Delete Track");
    history.undo(song);
    EXPECT_EQ(song.tracks.count(), 1u);
    EXPECT_EQ(song.mode, SongMode::ModeRandom);
    history.redo(song);
    EXPECT_EQ(song.tracks.count(), 0u);
    EXPECT_EQ(song.mode, SongMode::ModeNone);
}

// Saved on a mode step that the Track View then gives back: the saved state is
// the one before the step, which the song stands at again.
TEST(SongHistory, SavedWhereAModeStepIsGivenBack_StaysSavedAtTheStateItEqualsNow)
{
    const struct {
        const char* what;
        bool savedBeforeTheStep;
        bool savedOnTheStep;
        bool withTrack; // a track added and deleted after the mode step, saved there
        std::size_t position;
        std::optional<std::size_t> saved;
    } cases[] = {
        {"saved before the mode step", true, false, false, 0, 0},
        {"saved on the mode step", false, true, false, 0, 0},
        {"saved on both", true, true, false, 0, 0},
        {"saved on a delete after the mode step", false, false, true, 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SongState song;
        SongHistory history;
        history.reset(song);
        if (c.savedBeforeTheStep)
            history.markSaved();
        song.mode = SongMode::ModeRandom;
        ASSERT_TRUE(history.record(song, "Random Mode"));
        if (c.savedOnTheStep)
            history.markSaved();
        if (c.withTrack) {
            song.tracks.insert(makeTrack({.startMeasure = 1, .endMeasure = 2}));
            history.record(song, "Add Track");
            song.tracks.removeAt(0);
            history.record(song, "Delete Track");
            history.markSaved();
        }

        song.mode = SongMode::ModeNone;
        history.amendMode(song);

        EXPECT_EQ(history.position(), c.position);
        EXPECT_EQ(history.savedPosition(), c.saved);
        EXPECT_FALSE(song.modified);
    }
}

TEST(SongHistory, OldestStepsGoPastTheLimits_TheCurrentStateAlwaysStays)
{
    // given: more steps than the limit
    SongState song;
    song.mode = SongMode::ModeRandom;
    SongHistory history;
    history.reset(song);
    for (std::size_t i = 0; i < SongHistory::kStepLimit + 20; ++i) {
        Track track = makeTrack({.startMeasure = 1, .endMeasure = 2});
        track.volume = static_cast<std::uint8_t>(i % 128);
        song.tracks.clear();
        song.tracks.insert(track);
        history.record(song, "Edit Track 1");
    }

    // then
    EXPECT_EQ(history.stateCount(), SongHistory::kStepLimit);
    EXPECT_FALSE(history.savedPosition().has_value()) << "the saved state went first";
    while (history.undo(song)) {
        EXPECT_TRUE(song.modified);
    }
    EXPECT_EQ(song.tracks.count(), 1u) << "the oldest kept state is a later one";

    // given: one state larger than the whole budget (full conditional tables)
    Track full = makeTrack({.startMeasure = 1, .endMeasure = 2});
    for (int from = 0; from < 49; ++from)
        for (int to = 0; to < 49; ++to)
            full.noteTable.add({static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to), 1});
    SongState big;
    big.mode = SongMode::ModeConditional;
    for (std::size_t i = 0; i < 100; ++i) {
        full.startMeasure = static_cast<std::uint16_t>(i + 1);
        big.tracks.insert(full);
    }
    const std::size_t perState = SongHistory::bytesOf(SongSnapshot::of(big));
    ASSERT_GT(perState, 100u * 2401u * 3u);
    history.reset(big);
    for (int i = 0; i < 200; ++i) {
        Track edited = big.tracks.at(0);
        edited.volume = static_cast<std::uint8_t>(i % 128);
        big.tracks.removeAt(0);
        big.tracks.insert(edited);
        history.record(big, "Edit Track 1");
    }
    EXPECT_LE(history.bytes(), SongHistory::kByteBudget);
    EXPECT_GE(history.stateCount(), SongHistory::kByteBudget / perState - 1);
    EXPECT_EQ(history.position(), history.stateCount() - 1);
}

// Kept tracks are not in the song file: a Keep step, and undo or redo across
// one, leaves the song saved where it was saved. Each script is a run of
// e (an edit), k (a Keep step), s (save), u (undo), r (redo), with the flag
// expected after each.
TEST(SongHistory, KeepSteps_NeverChangeWhetherTheSongIsSaved)
{
    const struct {
        const char* script;
        const char* modified; // '1' set, '0' clear, after each action
    } cases[] = {
        {"kkuurr", "000000"},       // only Keep steps: never unsaved
        {"ekuu", "1110"},           // undo past the Keep to the saved state
        {"eskuur", "100010"},       // saved between an edit and a Keep step
        {"eksuur", "110010"},       // saved after the Keep: the state before it holds the same song
        {"ekkuuskur", "111110000"}, // a Keep after saving drops the redo steps
        {"eksukuu", "1100001"},     // a Keep drops the saved state, whose song the one before holds
        {"esuk", "1011"},           // a Keep drops the saved edit: the song stays unsaved
    };
    for (const auto& c : cases) {
        SongState song = twoTrackSong();
        SongHistory history;
        history.reset(song);
        std::size_t keeps = 0;
        const std::string script = c.script;
        ASSERT_EQ(script.size(), std::string(c.modified).size()) << script;
        for (std::size_t i = 0; i < script.size(); ++i) {
            switch (script[i]) {
            case 'e':
                kSteps[0].edit(song);
                ASSERT_TRUE(history.record(song, "Add Track"));
                break;
            case 'k':
                ++keeps;
                history.recordKept("Keep Track " + std::to_string(keeps), {{}, {keeps}});
                EXPECT_EQ(history.undoName(), "Keep Track " + std::to_string(keeps));
                ASSERT_NE(history.undoKept(), nullptr);
                EXPECT_EQ(history.undoKept()->after, std::vector<std::size_t>{keeps});
                break;
            case 's':
                history.markSaved();
                song.modified = false;
                break;
            case 'u':
                ASSERT_TRUE(history.undo(song)) << script << " at " << i;
                break;
            case 'r':
                ASSERT_TRUE(history.redo(song)) << script << " at " << i;
                break;
            }
            EXPECT_EQ(song.modified, c.modified[i] == '1') << script << " after action " << i;
        }
    }
}

TEST(SongHistory, KeepStep_HandsBackItsChange_AndAnEditStepNone)
{
    SongState song = twoTrackSong();
    SongHistory history;
    history.reset(song);
    kSteps[0].edit(song);
    history.record(song, "Add Track");
    history.recordKept("Release Track 2", {{0, 1}, {0}});
    const SongSnapshot before = SongSnapshot::of(song);

    ASSERT_NE(history.undoKept(), nullptr);
    EXPECT_EQ(history.undoKept()->before, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(history.redoKept(), nullptr);
    ASSERT_TRUE(history.undo(song));
    EXPECT_TRUE(SongSnapshot::of(song) == before) << "the song is the same on both sides of a Keep step";
    EXPECT_EQ(history.undoKept(), nullptr) << "the edit before it";
    ASSERT_NE(history.redoKept(), nullptr);
    EXPECT_EQ(history.redoKept()->after, std::vector<std::size_t>{0});
    EXPECT_EQ(history.redoName(), "Release Track 2");
}

} // namespace
} // namespace stochord
