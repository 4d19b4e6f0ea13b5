/*
 * Checks which song menu items are enabled at each moment and what the undo and redo items read.
 * songMenuFor is run over tables of song, moment and expected state, while historyMenuFor follows
 * one SongHistory through reset, record and undo, where each check depends on the steps before it.
 * The last test compares the state at program start with the grayed flags of the menu template, so
 * that the two cannot drift apart.
 */
#include "songfile/SongMenuState.h"

#include "resources/CommandIds.h"
#include "resources/MenuTemplate.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace stochord {
namespace {

// Marks an item the moment does not decide, which is different from false, the value for a grayed
// item.
constexpr std::optional<bool> kLeft = std::nullopt;

// The song has no tracks and keeps the default modified flag; a test that needs either sets it
// afterwards.
SongState songWith(SongMode mode, const char* fileName)
{
    SongState song;
    song.mode = mode;
    song.fileName = fileName;
    return song;
}

struct MenuCase {
    const char* name;
    SongMenuMoment moment;
    SongMode mode;
    const char* fileName;
    SongMenuState expected; // save, save as, random, conditional
};

TEST(SongMenuState, EveryMomentSetsTheItemsItNamesAndLeavesTheOthers)
{
    // An opened song enables only the item of its own mode, and neither item when its mode is
    // ModeNone. At program start and for a new song the same ModeNone enables both. In a track
    // view update Save depends on the file name, while Save As is on either way.
    const MenuCase cases[] = {
        {"start", SongMenuMoment::ProgramStart, SongMode::ModeNone, "", {false, false, true, true}},
        {"new after a named song", SongMenuMoment::New, SongMode::ModeNone, "", {false, false, true, true}},
        {"opened random", SongMenuMoment::Opened, SongMode::ModeRandom, "a.skd", {true, true, true, false}},
        {"opened conditional",
         SongMenuMoment::Opened,
         SongMode::ModeConditional,
         "a.skd",
         {true, true, false, true}},
        {"opened, no mode read",
         SongMenuMoment::Opened,
         SongMode::ModeNone,
         "a.skd",
         {true, true, false, false}},
        {"written", SongMenuMoment::Written, SongMode::ModeRandom, "a.skd", {true, kLeft, kLeft, kLeft}},
        {"track view, untitled",
         SongMenuMoment::TrackViewUpdate,
         SongMode::ModeRandom,
         "",
         {false, true, true, false}},
        {"track view, named",
         SongMenuMoment::TrackViewUpdate,
         SongMode::ModeConditional,
         "a.skd",
         {true, true, false, true}},
        {"learned from a MIDI file",
         SongMenuMoment::Learned,
         SongMode::ModeConditional,
         "",
         {false, true, false, true}},
        {"track view closed empty",
         SongMenuMoment::TrackViewClosedEmpty,
         SongMode::ModeNone,
         "a.skd",
         {kLeft, kLeft, true, true}},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Equality covers the empty optionals too, so a moment that begins to set an item it used
        // to leave alone fails here.
        EXPECT_EQ(songMenuFor(songWith(c.mode, c.fileName), c.moment), c.expected);
    }
}

TEST(SongMenuState, AfterUndoOrRedo_SaveAsNeedsANameOrChanges_AndAnEmptySongTakesEitherMode)
{
    struct HistoryCase {
        const char* name;
        SongMode mode;
        const char* fileName;
        bool modified;
        bool hasTracks;
        SongMenuState expected;
    };
    // The second and third rows differ only in their tracks: both songs are random, but without a
    // track both mode items stay enabled.
    const HistoryCase cases[] = {
        {"back to the new song", SongMode::ModeNone, "", false, false, {false, false, true, true}},
        {"untitled, changed, no tracks", SongMode::ModeRandom, "", true, false, {false, true, true, true}},
        {"untitled random song", SongMode::ModeRandom, "", true, true, {false, true, true, false}},
        {"named conditional song as saved",
         SongMode::ModeConditional,
         "a.skd",
         false,
         true,
         {true, true, false, true}},
    };
    for (const HistoryCase& c : cases) {
        SCOPED_TRACE(c.name);
        SongState song = songWith(c.mode, c.fileName);
        song.modified = c.modified;
        // One track over a single measure is enough for the song to count as not empty.
        if (c.hasTracks) {
            Track track;
            track.startMeasure = 1;
            track.endMeasure = 1;
            song.tracks.insert(track);
        }
        EXPECT_EQ(songMenuFor(song, SongMenuMoment::HistoryMoved), c.expected);
    }
}

TEST(HistoryMenuState, ItemsNameTheStepTheyWouldTakeBackOrMakeAgain)
{
    SongState song;
    SongHistory history;
    history.reset(song);
    // In these texts & marks the shortcut letter and the tab sets off the key combination, so a
    // step's name has to go in before the tab.
    EXPECT_EQ(historyMenuFor(history), (HistoryMenuState{false, "&Undo\tCtrl+Z", false, "Re&do\tCtrl+Y"}));

    song.mode = SongMode::ModeConditional;
    // The song is changed first and recorded afterwards, together with the name the menu will
    // show.
    history.record(song, "Conditional Mode");
    EXPECT_EQ(historyMenuFor(history),
              (HistoryMenuState{true, "&Undo Conditional Mode\tCtrl+Z", false, "Re&do\tCtrl+Y"}));

    // Undoing moves the step's name to the redo item, and the undo item falls back to its bare
    // text.
    history.undo(song);
    EXPECT_EQ(historyMenuFor(history),
              (HistoryMenuState{false, "&Undo\tCtrl+Z", true, "Re&do Conditional Mode\tCtrl+Y"}));
}

TEST(SongMenuState, TheMenuResourceStartsAsTheTableSays)
{
    const SongMenuState start = songMenuFor(SongState{}, SongMenuMoment::ProgramStart);
    // A command found in no popup gives an empty optional, which equals neither true nor false, so
    // a missing menu item fails the comparison.
    const auto grayedAtStart = [](int command) -> std::optional<bool> {
        for (const auto& popup : res::mainMenuTemplate().popups)
            for (const auto& item : popup.items)
                if (item.command == command)
                    return item.grayed;
        return std::nullopt;
    };
    // The template stores grayed and the state stores enabled, hence the negation. Program start
    // decides all four items, so the optionals can be dereferenced.
    EXPECT_EQ(grayedAtStart(CM_SAVE), !*start.save);
    EXPECT_EQ(grayedAtStart(CM_SAVEAS), !*start.saveAs);
    EXPECT_EQ(grayedAtStart(CM_RANDOM), !*start.random);
    EXPECT_EQ(grayedAtStart(CM_CONDITIONAL), !*start.conditional);
}

} // namespace
} // namespace stochord
