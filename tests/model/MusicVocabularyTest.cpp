/*
 * Checks the words shown for notes, note lengths and list entries. Note names are built from a key
 * and an octave index, lengths are looked up by a code from 0 to 5, and list numbers are padded to
 * a fixed width. The tests share no state and can run in any order.
 */
#include "model/MusicVocabulary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace stochord {
namespace {

// The MIDI number is key + 12 * (octave + 1), and the digit in the name is that number divided by
// 12, rounded down. Key 13 at octave 2 is 49, so the digit is 4 and the name "C#4 / Db4".
TEST(NoteName, NamesTheMidiKeyTheGeneratorPlays)
{
    struct Case {
        unsigned key, octave;
        const char* name;
    };
    const Case cases[] = {
        {0, 2, "C3"},         {13, 2, "C#4 / Db4"}, {11, 0, "B1"},       {48, 4, "C9"},
        {46, 4, "A#8 / Bb8"}, {0, 0, "C1"},         {36, 3, "C7"},       {1, 0, "C#1 / Db1"},
        {3, 0, "D#1 / Eb1"},  {6, 0, "F#1 / Gb1"},  {8, 0, "G#1 / Ab1"}, {10, 0, "A#1 / Bb1"},
        {2, 0, "D1"},         {4, 0, "E1"},         {5, 0, "F1"},        {7, 0, "G1"},
        {9, 0, "A1"},         {23, 1, "B3"},        {12, 4, "C6"},       {47, 4, "B8"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(noteName(c.key, c.octave), c.name) << "key " << c.key << " octave " << c.octave;
}

TEST(NoteName, MiddleCIsC5AndEveryNameHasOneDigit)
{
    // MIDI 60 = key 24 at octave index 2.
    EXPECT_EQ(noteName(24, 2), "C5");
    for (unsigned octave = 0; octave < kOctaveCount; ++octave) {
        for (unsigned key = 0; key < kKeyCount; ++key) {
            const std::string name = noteName(key, octave);
            const auto digits =
                std::count_if(name.begin(), name.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
            // A black key has two spellings around a slash, each with its own octave digit, hence
            // two digits there.
            ASSERT_EQ(digits, name.find('/') == std::string::npos ? 1 : 2) << name;
        }
    }
}

TEST(RhythmTicks, LengthCodesGiveTheirTicksAt120PerQuarter)
{
    // Each code halves the length before it, from 480 ticks (four quarters of 120) down to 15.
    const std::uint32_t expected[] = {480, 240, 120, 60, 30, 15};
    for (unsigned code = 0; code < kRhythmCount; ++code)
        EXPECT_EQ(rhythmTicks(code), expected[code]) << "code " << code;
}

TEST(RhythmNames, EachCodeHasItsWordsAndItsShortForm_NoneBeyondFive)
{
    const char* words[] = {"whole", "half", "quarter", "eighth", "sixteenth", "thirty-second"};
    const char* short_[] = {"whole", "half", "quarter", "eighth", "16th", "32nd"};
    for (unsigned code = 0; code < kRhythmCount; ++code) {
        EXPECT_EQ(rhythmName(code), words[code]);
        EXPECT_EQ(rhythmShortName(code), short_[code]);
    }
    EXPECT_TRUE(rhythmName(6).empty());
    EXPECT_TRUE(rhythmShortName(255).empty());
}

TEST(ListTexts, NumbersAreLeftAlignedInTwoCharacters)
{
    const auto& channels = channelListTexts();
    // Stops the test on a wrong size, because the indexing below would read past the end of a
    // shorter list.
    ASSERT_EQ(channels.size(), 16u);
    EXPECT_EQ(channels.front(), "1 ");
    EXPECT_EQ(channels[8], "9 ");
    EXPECT_EQ(channels[9], "10");
    EXPECT_EQ(channels.back(), "16");

    const auto& numerators = numeratorListTexts();
    ASSERT_EQ(numerators.size(), 32u);
    EXPECT_EQ(numerators.front(), "1 ");
    EXPECT_EQ(numerators.back(), "32");

    EXPECT_EQ(denominatorListTexts(), (std::vector<std::string>{"1 ", "2 ", "4 ", "8 ", "16", "32"}));
    EXPECT_EQ(octaveRadioTexts(), (std::vector<std::string>{"-2", "-1", "0", "+1", "+2"}));
    // Two characters is a minimum width: 100 keeps its third digit.
    EXPECT_EQ(listText(99), "99");
    EXPECT_EQ(listText(100), "100");
}

} // namespace
} // namespace stochord
