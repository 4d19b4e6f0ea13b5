#include "songfile/SongMenuState.h"

#include "resources/CommandIds.h"
#include "resources/MenuTemplate.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace stochord {
namespace {

constexpr std::optional<bool> kLeft = std::nullopt;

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
        EXPECT_EQ(songMenuFor(songWith(c.mode, c.fileName), c.moment), c.expected);
    }
}

TEST(SongMenuState, TheMenuResourceStartsAsTheTableSays)
{
    const SongMenuState start = songMenuFor(SongState{}, SongMenuMoment::ProgramStart);
    const auto grayedAtStart = [](int command) -> std::optional<bool> {
        for (const auto& popup : res::mainMenuTemplate().popups)
            for (const auto& item : popup.items)
                if (item.command == command)
                    return item.grayed;
        return std::nullopt;
    };
    EXPECT_EQ(grayedAtStart(CM_SAVE), !*start.save);
    EXPECT_EQ(grayedAtStart(CM_SAVEAS), !*start.saveAs);
    EXPECT_EQ(grayedAtStart(CM_RANDOM), !*start.random);
    EXPECT_EQ(grayedAtStart(CM_CONDITIONAL), !*start.conditional);
}

} // namespace
} // namespace stochord
