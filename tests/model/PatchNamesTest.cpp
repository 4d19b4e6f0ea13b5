/*
 * Checks a numbered list of patch names from three sides: the name as stored, the form a listener
 * should hear, and the search from a piece of text back to a number. Stored names may end in
 * blanks, and those blanks count: the search matches them, while the spoken form drops them. Each
 * side is tried with a few fixed examples, and loops up to kPatchCount then hold the whole list to
 * the same rules.
 */
#include "model/PatchNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <string>

namespace stochord {
namespace {

// For "Tuba" and its 12 blanks the size is 16 and the last letter is at 3, so 16 - 3 - 1 gives 12.
// A name with no other character counts as all blanks, and an empty one gives 0.
std::size_t trailingSpaces(std::string_view name)
{
    const auto last = name.find_last_not_of(' ');
    return last == std::string_view::npos ? name.size() : name.size() - last - 1;
}

TEST(PatchName, DrumEntryAndNamesWithTheirBlanks)
{
    EXPECT_EQ(patchName(128), "Drums");
    EXPECT_EQ(patchName(58), "Tuba" + std::string(12, ' '));
    EXPECT_EQ(patchName(0), "Acoust Grand Piano");
    EXPECT_EQ(patchName(127), "Gunshot");
    // Numbers past the drum entry give an empty name, both right after it and far beyond.
    EXPECT_EQ(patchName(129), "");
    EXPECT_EQ(patchName(1000), "");
}

TEST(PatchName, SpokenNamesHaveWholeWordsAndNoBlanks)
{
    const std::map<unsigned, std::string> spoken = {
        {0, "Acoustic Grand Piano"},
        {1, "Bright Acoustic Piano"},
        {2, "Electric Grand Piano"},
        {24, "Acoustic Guitar (nylon)"},
        {26, "Electric Guitar (jazz)"},
        {32, "Acoustic Bass"},
        {50, "Synth Strings 1"},
        {58, "Tuba"},
        {128, "Drums"},
        {129, ""},
    };
    for (const auto& [patch, name] : spoken)
        EXPECT_EQ(spokenPatchName(patch), name) << patch;
    // Every other name is spoken as the list has it, its blanks aside.
    for (unsigned patch = 0; patch < kPatchCount; ++patch) {
        const std::string_view name = patchName(patch);
        // These names hold a short form that speech spells out or splits, so trimming alone can't
        // predict them; the table above covers examples. "Ac " counts only at the start of a name.
        const bool shortened = name.find("Acoust ") != std::string_view::npos ||
                               name.find("Elec ") != std::string_view::npos || name.substr(0, 3) == "Ac " ||
                               name.find("SynthStrings") != std::string_view::npos;
        if (!shortened) {
            // For an empty name npos + 1 wraps to 0, which leaves an empty string.
            EXPECT_EQ(spokenPatchName(patch), name.substr(0, name.find_last_not_of(' ') + 1)) << patch;
        }
    }
}

TEST(PatchName, TrailingBlanksBelongToTheNames)
{
    // Maps a patch to its number of trailing blanks; a patch that isn't listed must have none.
    const std::map<unsigned, std::size_t> blanks = {
        {8, 1},   {10, 3},  {11, 2},  {12, 4},  {13, 3},  {20, 3},  {21, 3},  {22, 4},  {26, 1},  {29, 1},
        {32, 2},  {35, 3},  {36, 5},  {37, 5},  {38, 4},  {39, 4},  {40, 10}, {41, 11}, {42, 11}, {43, 6},
        {47, 5},  {50, 2},  {51, 2},  {52, 6},  {53, 6},  {54, 5},  {55, 3},  {56, 9},  {57, 8},  {58, 12},
        {59, 3},  {60, 5},  {61, 3},  {62, 3},  {63, 3},  {64, 4},  {65, 7},  {67, 3},  {68, 11}, {69, 3},
        {72, 1},  {73, 4},  {74, 2},  {75, 1},  {77, 2},  {78, 6},  {79, 7},  {83, 2},  {89, 4},  {91, 3},
        {92, 3},  {93, 1},  {96, 3},  {102, 1}, {104, 6}, {105, 6}, {106, 3}, {107, 6}, {108, 4}, {109, 4},
        {110, 5}, {111, 5}, {113, 6}, {115, 2}, {116, 1},
    };
    // A map silently drops a repeated key, so a patch entered twice would show up here as a
    // smaller size.
    ASSERT_EQ(blanks.size(), 65u);
    std::size_t longest = 0;
    for (unsigned patch = 0; patch < kPatchCount; ++patch) {
        const auto it = blanks.find(patch);
        EXPECT_EQ(trailingSpaces(patchName(patch)), it == blanks.end() ? 0 : it->second) << "patch " << patch;
        longest = std::max(longest, patchName(patch).size());
    }
    EXPECT_EQ(longest, 19u);
}

TEST(PatchByPrefix, EveryFullNameSelectsItsOwnEntryWhateverTheCase)
{
    // As the first match wins, this holds only while no earlier entry begins with a later entry's
    // full name.
    for (unsigned patch = 0; patch < kPatchCount; ++patch) {
        std::string upper(patchName(patch));
        for (auto& ch : upper)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(patchByPrefix(patchName(patch)), patch) << patchName(patch);
        EXPECT_EQ(patchByPrefix(upper), patch) << upper;
    }
}

TEST(PatchByPrefix, TakesTheFirstEntryBeginningWithTheText)
{
    struct Case {
        const char* text;
        std::optional<unsigned> patch;
    };
    // Empty text begins any name, so it gives entry 0. One more letter moves "elec g" from 2 on to
    // 26.
    const Case cases[] = {
        {"", 0u},
        {"drums", 128u},
        {"elec g", 2u},   // "Elec Grand Piano" comes before the guitars
        {"ELEC GU", 26u}, //
        {"tuba ", 58u},   // the blanks are part of the name
        {"Tuba"
         "             ",
         std::nullopt}, // one blank more than the name has
        {"Bagpipes", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(patchByPrefix(c.text), c.patch) << '"' << c.text << '"';
}

} // namespace
} // namespace stochord
