/*
 * Checks how a TNoteKeyboard moves weights between a note table, its 49 weights and the edit
 * fields of a note dialog. Each test starts from a fresh song and an unexecuted dialog, then
 * builds keyboards on that dialog. Weights come in from the table through LoadWeights or from the
 * fields through ReadWeights, and go out to the fields through ShowWeights. The song's mode has to
 * be set before LoadWeights, since it decides which table entries count. The last test drives
 * CanClose, whose message box is answered by the scripted driver.
 */
#include "dialogs/TNoteKeyboard.h"
#include "model/SongState.h"
#include "platform/TDialog.h"
#include "platform/TEdit.h"
#include "resources/CommandIds.h"
#include "tests/support/GuiTest.h"

#include <gtest/gtest.h>

namespace stochord::test {
namespace {

// The keyboard on the fields of a Note Edit template, without running it.
class NoteKeyboardTest : public GuiTest {
protected:
    // The song state is shared by the whole program, so each test has to reset it. The dialog
    // member is already built when this body runs; the keyboards come later, in the tests, and see
    // the fresh song.
    NoteKeyboardTest() { songState() = SongState{}; }

    // The result is dereferenced unchecked, so key must lie in 0..48. The tests call this after
    // putting a keyboard on the dialog.
    TEdit& field(int key) { return *dialog.ControlAs<TEdit>(840 + key); }
    NoteTable& table() { return songState().ScratchTrack.noteTable; }

    TDialog dialog{nullptr, DLG_NOTE_EDIT};
};

TEST_F(NoteKeyboardTest, FieldsTakeTwoCharactersAndShowWeightsRightAligned)
{
    TNoteKeyboard keyboard(dialog, 0);
    for (int key = 0; key < 49; ++key) {
        ASSERT_NE(keyboard.KeyFields[static_cast<std::size_t>(key)], nullptr);
        EXPECT_EQ(field(key).TextLimit(), 2);
    }
    keyboard.Weights[0] = 7;
    keyboard.Weights[48] = 99;
    keyboard.ShowWeights();
    EXPECT_EQ(field(0).GetText(), " 7");
    EXPECT_EQ(field(1).GetText(), " 0");
    EXPECT_EQ(field(48).GetText(), "99");
}

TEST_F(NoteKeyboardTest, ReadWeightsKeepsTheLowEightBitsOfEachFieldsNumber)
{
    TNoteKeyboard keyboard(dialog, 0);
    // A field's leading number is cut to a byte: "-5" becomes 256 - 5 = 251, "4x" stops at the x
    // and gives 4, and text without a leading number gives 0.
    const struct {
        const char* text;
        std::uint8_t weight;
    } cases[] = {{"-5", 251}, {"ab", 0}, {"", 0}, {" 7", 7}, {"99", 99}, {"4x", 4}, {"-0", 0}, {"+3", 3}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        field(static_cast<int>(i)).SetText(cases[i].text);
    }
    keyboard.ReadWeights();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(keyboard.Weights[i], cases[i].weight) << "field text \"" << cases[i].text << "\"";
    }
}

TEST_F(NoteKeyboardTest, LoadWeightsInTheRandomModeTakesEveryEntryTheLaterOneWinning)
{
    songState().mode = SongMode::ModeRandom;
    table().add({255, 3, 10});
    table().add({255, 7, 25});
    table().add({255, 3, 40});
    table().add({255, 49, 60});  // past the keyboard: only a file brings it
    table().add({255, 255, 61}); // likewise
    TNoteKeyboard keyboard(dialog, 0);
    // Filling with 5 proves that loading also clears: keys without a table entry must end at 0,
    // not keep an old weight.
    keyboard.Weights.fill(5);

    keyboard.LoadWeights();

    for (std::size_t key = 0; key < 49; ++key) {
        const int expected = key == 3 ? 40 : key == 7 ? 25 : 0;
        EXPECT_EQ(keyboard.Weights[key], expected) << "key " << key;
    }
    EXPECT_EQ(field(3).GetText(), "40");
    EXPECT_EQ(field(48).GetText(), " 0");
    EXPECT_EQ(table().count(), 5u) << "loading leaves the table as it is";
}

TEST_F(NoteKeyboardTest, LoadWeightsInTheRandomModeCutsWeightsAbove99To99AndCountsThem)
{
    songState().mode = SongMode::ModeRandom;
    table().add({255, 3, 100});
    table().add({255, 7, 250});
    table().add({255, 7, 20}); // the later entry wins: no longer above 99
    table().add({255, 9, 99});
    TNoteKeyboard keyboard(dialog, 0);

    keyboard.LoadWeights();

    EXPECT_EQ(keyboard.Weights[3], 99);
    EXPECT_EQ(keyboard.Weights[7], 20);
    EXPECT_EQ(keyboard.Weights[9], 99);
    EXPECT_EQ(field(3).GetText(), "99");
    // The count is taken from what finally holds. Key 7 had 250 but ends at 20, so just key 3, cut
    // from 100 to 99, is counted.
    EXPECT_EQ(keyboard.ClampedWeights, 1);
    EXPECT_EQ(keyboard.WeightErrors(), "") << "what shows passes the check";
}

TEST_F(NoteKeyboardTest, LoadWeightsInTheConditionalModeTakesOnlyTheRunOfFromKey)
{
    songState().mode = SongMode::ModeConditional;
    table().add({11, 4, 30});
    table().add({12, 0, 15});
    table().add({12, 48, 9});
    table().add({12, 200, 77}); // skipped
    table().add({13, 5, 50});
    // The second argument picks the rows whose first number is 12. The neighbours 11 and 13 would
    // put weights on keys 4 and 5 if the run were read too far either way.
    TNoteKeyboard keyboard(dialog, 12);

    keyboard.LoadWeights();

    EXPECT_EQ(keyboard.Weights[0], 15);
    EXPECT_EQ(keyboard.Weights[48], 9);
    EXPECT_EQ(keyboard.Weights[4], 0);
    EXPECT_EQ(keyboard.Weights[5], 0);

    TNoteKeyboard empty(dialog, 20); // no row: all zero
    empty.LoadWeights();
    for (std::uint8_t weight : empty.Weights) {
        EXPECT_EQ(weight, 0);
    }
}

TEST_F(NoteKeyboardTest, CanCloseShowsTheJoinedWeightMessagesCaptionedNoteEditWithoutOwner)
{
    const std::string invalid = "* Invalid Note Probability.\n  Please Check Values.\n";
    const std::string none = "* No Note Probs Assigned.\n";
    // The scan stops at the first negative field, and the sum so far decides the second message.
    // With 10 on key 0 and -5 on key 5 the sum is 10, so one message; with -5 on key 5 and 10 on
    // key 9 it is still 0, so both.
    const struct {
        const char* name;
        std::vector<std::pair<int, const char*>> fields;
        std::string expected; // empty: passes
    } cases[] = {
        {"-5 alone", {{0, "-5"}}, invalid + none},
        {"all empty", {}, none},
        {"all zero", {{0, " 0"}, {48, "0"}}, none},
        {"weights before -5 count", {{0, "10"}, {5, "-5"}}, invalid},
        {"weights after -5 are not scanned", {{5, "-5"}, {9, "10"}}, invalid + none},
        {"one weight", {{30, "1"}}, ""},
        {"the largest weight, 99", {{30, "99"}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TNoteKeyboard keyboard(dialog, 0);
        for (int key = 0; key < 49; ++key) {
            field(key).SetText("");
        }
        for (const auto& [key, text] : c.fields) {
            field(key).SetText(text);
        }
        // Dropping the earlier record lets the box count below speak for this case alone. The
        // expected box must be announced before CanClose, which shows it while it runs.
        driver.ForgetRecord();
        if (!c.expected.empty()) {
            driver.ExpectMessageBox(c.expected);
        }

        EXPECT_EQ(keyboard.CanClose(), c.expected.empty());

        const auto shown = driver.Recorded(InteractionKind::MessageBox);
        ASSERT_EQ(shown.size(), c.expected.empty() ? 0u : 1u);
        if (!shown.empty()) {
            EXPECT_EQ(shown[0].caption, "Note Edit");
            EXPECT_EQ(shown[0].icon, MbIcon::Exclamation);
            EXPECT_FALSE(shown[0].hasOwner);
        }
        driver.Verify();
    }
}

} // namespace
} // namespace stochord::test
