#include "model/OctaveNaming.h"
#include "model/MusicVocabulary.h"
#include "model/PercussionNames.h"

#include <gtest/gtest.h>

namespace stochord {
namespace {

// Puts the program's naming back whatever a case left.
class OctaveNamingTest : public testing::Test {
protected:
    ~OctaveNamingTest() override { setOctaveNaming(OctaveNaming::C5); }
};

TEST_F(OctaveNamingTest, EveryKeyNameFollowsTheChoiceOfMiddleC)
{
    const struct {
        OctaveNaming naming;
        const char* middleC;   // MIDI 60, as the dialogs name key 0 at octave index 4
        const char* blackKey;  // MIDI 61
        const char* lowest;    // MIDI 12, key 0 at octave index 0: the lowest the tables reach
        const char* rollLabel; // the song view's C label of MIDI 72
    } cases[] = {
        {OctaveNaming::C5, "C5", "C#5 / Db5", "C1", "C6"},
        {OctaveNaming::C4, "C4", "C#4 / Db4", "C0", "C5"},
        {OctaveNaming::C3, "C3", "C#3 / Db3", "C-1", "C4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.middleC);
        setOctaveNaming(c.naming);
        EXPECT_EQ(noteName(0, 4), c.middleC);
        EXPECT_EQ(noteName(1, 4), c.blackKey);
        EXPECT_EQ(noteName(0, 0), c.lowest);
        EXPECT_EQ(midiKeyName(60), c.middleC);
        EXPECT_EQ(midiKeyName(72), c.rollLabel);
        EXPECT_EQ(octaveNamingWord(c.naming), c.middleC);
    }
}

TEST_F(OctaveNamingTest, WordsAreC5C4OrC3InAnyCase)
{
    EXPECT_EQ(octaveNamingFromWord("c5"), OctaveNaming::C5);
    EXPECT_EQ(octaveNamingFromWord("C4"), OctaveNaming::C4);
    EXPECT_EQ(octaveNamingFromWord("c3"), OctaveNaming::C3);
    for (const char* word : {"", "c", "c6", "d4", "c44", "4"})
        EXPECT_EQ(octaveNamingFromWord(word), std::nullopt) << word;
}

} // namespace
} // namespace stochord
