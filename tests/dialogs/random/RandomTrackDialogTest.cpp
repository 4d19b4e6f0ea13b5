/*
 * Runs dialog 402 through the scripted driver and checks what it shows, what its buttons do and
 * what OK or Cancel leaves in the song. Each test prepares the scratch track, hands run() a script
 * that types and clicks while the dialog is open, and then looks at the track, the modified flag
 * and the recorded boxes. A script has to close the dialog itself, with OK or Cancel. When OK is
 * refused the dialog stays open, so such scripts go on to press Cancel.
 */
#include "tests/dialogs/random/RandomDialogFixture.h"

#include "platform/TEdit.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <array>
#include <map>

// The pictures live in the window layer's static library, whose resource
// initialiser nothing else pulls into this binary.
static void loadPictures()
{
    // Qt's macro declares a function at the place of use, so it must be expanded outside a
    // namespace; that is why this helper stands at global scope.
    Q_INIT_RESOURCE(resources);
}

namespace stochord::test {
namespace {

// Control ids of dialog 402. The weight field of a key is kKeyField0 plus the key number.
constexpr int kToggle = 267;
constexpr int kRhythm = 251;
constexpr int kHelp = 998;
constexpr int kStart = 300;

const std::string kNoRhythms = "* No Rhythms Assigned.\n";
const std::string kStartInvalid = "* Start Measure Is Invalid.\n  Must be between 1 and 999.\n";
const std::string kNoNotes = "* No Note Probs Assigned.\n";
const std::string kInvalidNote = "* Invalid Note Probability.\n  Please Check Values.\n";

// Overwrites all 49 fields, so the weights loaded from the scratch track do not leak into a case.
// A key missing from the map gets an empty field, which reads as weight 0.
void typeKeys(DialogProbe& probe, const std::map<int, const char*>& keys)
{
    for (int key = 0; key < 49; ++key) {
        const auto it = keys.find(key);
        probe.Type(kKeyField0 + key, it == keys.end() ? "" : it->second);
    }
}

// Returns the fields' raw text, padding included: a zero weight comes back as " 0", not "0".
std::array<std::string, 49> keyTexts(const DialogProbe& probe)
{
    std::array<std::string, 49> texts;
    for (int key = 0; key < 49; ++key) {
        texts[static_cast<std::size_t>(key)] = probe.Text(kKeyField0 + key);
    }
    return texts;
}

TEST_F(RandomDialogTest, OpensWithItsCaptionAndTheKeyWeightsOfTheScratchTrack)
{
    loadPictures();
    scratch().noteTable.add({255, 12, 7});
    run([](DialogProbe& probe) {
        EXPECT_EQ(probe.Caption(), "Edit Track Settings - Random Probabilities");
        EXPECT_EQ(probe.Text(kKeyField0 + 0), "20");
        EXPECT_EQ(probe.Text(kKeyField0 + 12), " 7");
        EXPECT_EQ(probe.Text(kKeyField0 + 1), " 0");
        probe.Screenshot("random-track-dialog-402");
        probe.Click(kCancel);
    });
}

struct CheckOrderCase {
    const char* name;
    bool rhythms;
    const char* start;
    std::map<int, const char*> keys;
    std::string expected;
    bool ownedByDialog;
    const char* caption;
};

// Each case repairs the fault that stopped the one before, so the next check in the order comes to
// light: rhythms, then settings, then keys. Just one box may appear even when several checks would
// fail, as with no rhythms, start measure 0 and no keys together.
TEST_F(RandomDialogTest, OkChecksRhythmsThenSettingsThenKeysAndShowsOnlyTheFirstFailure)
{
    const CheckOrderCase cases[] = {
        {"no rhythms hides bad settings and keys", false, "0", {}, kNoRhythms, true, "Error!"},
        {"bad settings hide missing keys", true, "0", {}, kStartInvalid, false, "Error!"},
        {"then the keys", true, "1", {}, kNoNotes, false, "Note Edit"},
        {"a negative key", true, "1", {{0, "-5"}}, kInvalidNote + kNoNotes, false, "Note Edit"},
    };
    for (const CheckOrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The track outlives the dialog, so the table is rebuilt for each case instead of adding
        // to what the last one left.
        scratch().rhythmTable.clear();
        if (c.rhythms) {
            scratch().rhythmTable.add({255, 2, 10});
        } else {
            scratch().rhythmTable.add({255, 2, 0}); // present but weighing nothing
        }
        driver.ForgetRecord();
        EXPECT_EQ(run(okRefusedThenCancel([&c](DialogProbe& probe) {
                          probe.Type(kStart, c.start);
                          typeKeys(probe, c.keys);
                      }),
                      {c.expected}),
                  kCancel);
        const auto shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, c.caption);
        EXPECT_EQ(shown[0].icon, MbIcon::Exclamation);
        // The rhythm box belongs to the dialog, while the settings and key boxes have no owner.
        EXPECT_EQ(shown[0].hasOwner, c.ownedByDialog);
        if (c.ownedByDialog) {
            EXPECT_EQ(shown[0].ownerCaption, "Edit Track Settings - Random Probabilities");
        }
        EXPECT_FALSE(songState().modified);
        driver.Verify();
    }
}

TEST_F(RandomDialogTest, ToggleWritesFiftyThenZeroThenFiftyWithoutTouchingWeights)
{
    run([](DialogProbe& probe) {
        // The toggle starts with 50 and flips on each click, whatever the fields hold. The table
        // still has its single entry at the end because the clicks change nothing but the fields,
        // and Cancel drops those.
        const char* expected[] = {"50", " 0", "50"};
        for (const char* text : expected) {
            probe.Click(kToggle);
            for (const std::string& field : keyTexts(probe)) {
                ASSERT_EQ(field, text);
            }
        }
        probe.Click(kCancel);
    });
    // A fresh dialog starts again with "50".
    run([](DialogProbe& probe) {
        probe.Click(kToggle);
        EXPECT_EQ(probe.Text(kKeyField0 + 48), "50");
        probe.Click(kCancel);
    });
    EXPECT_EQ(scratch().noteTable.count(), 1u);
}

TEST_F(RandomDialogTest, OkRebuildsTheNoteTableFromTheFieldsWhateverItHeld)
{
    scratch().noteTable.clear();
    scratch().noteTable.add({255, 30, 9});
    // In random mode loading takes this entry too, whatever its first number, so it would show as
    // 5 on key 4. OK must replace it with an entry under 255 rather than keep both.
    scratch().noteTable.add({3, 4, 5});     // a conditional leftover
    scratch().noteTable.add({255, 60, 40}); // past the keyboard
    EXPECT_EQ(run([](DialogProbe& probe) {
                  // 99 is the largest weight a key takes: accepted without a word.
                  typeKeys(probe, {{0, "20"}, {4, "35"}, {7, "50"}, {48, "99"}});
                  probe.Click(kOk);
              }),
              kOk);
    // Entries come out in key order, each under 255. Keys with weight 0 get no entry, so the old
    // weight on key 30 is gone.
    const std::vector<WeightEntry> expected = {{255, 0, 20}, {255, 4, 35}, {255, 7, 50}, {255, 48, 99}};
    EXPECT_EQ(scratch().noteTable.entries(), expected);
    EXPECT_TRUE(songState().modified);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(RandomDialogTest, CancelWritesNothingAndLeavesTheSongUnmodified)
{
    // A full copy, so that one comparison covers the settings as well as both weight tables.
    const Track before = scratch();
    EXPECT_EQ(run([](DialogProbe& probe) {
                  typeKeys(probe, {{5, "60"}});
                  probe.Type(kStart, "9");
                  probe.Type(312, "changed");
                  probe.Click(kToggle);
                  // Button 272 is the Uniform preset. Pressed after the toggle, it has 49 non-zero
                  // weights to replace, and Cancel must still undo all of it.
                  probe.Click(272);
                  probe.Click(kCancel);
              }),
              kCancel);
    EXPECT_EQ(scratch(), before);
    EXPECT_FALSE(songState().modified);
}

// One preset button with the weights it must give the eight keys that held a non-zero weight; the
// other keys must show 0.
struct PresetCase {
    int button;
    const char* shape;
    std::array<int, 8> expected; // keys 0, 2, 4, 5, 7, 9, 11, 12
};

TEST_F(RandomDialogTest, PresetPressedFirstAfterStartUpGivesTheWorkedKeyboardRow)
{
    constexpr std::array<int, 8> activeKeys = {0, 2, 4, 5, 7, 9, 11, 12};
    const PresetCase cases[] = {
        {272, "Uniform", {35, 74, 22, 68, 10, 51, 86, 21}},
        {270, "Linear", {35, 22, 10, 21, 2, 44, 42, 98}},
        {275, "Cauchy", {51, 68, 40, 99, 42, 24, 99, 29}},
        {271, "Gaussian", {99, 99, 1, 99, 73, 28, 14, 31}},
        {273, "Exponential", {2, 2, 2, 1, 2, 3, 1, 3}},
        {274, "Poisson", {35, 35, 31, 32, 28, 38, 29, 23}},
    };
    for (const PresetCase& c : cases) {
        SCOPED_TRACE(c.shape);
        // The presets draw from this random source, so without the reset each row would depend on
        // the presets pressed before it.
        songState().random = RandomSource{}; // start-up state
        run([&](DialogProbe& probe) {
            // A preset gives new weights just to keys that already weigh something. Key 1 holds
            // "ab", which reads as 0, so it must come out as " 0" like the empty fields.
            std::map<int, const char*> keys = {{0, "30"}, {1, "ab"}};
            for (std::size_t i = 1; i < activeKeys.size(); ++i) {
                keys[activeKeys[i]] = "50";
            }
            typeKeys(probe, keys);
            probe.Click(c.button);
            const auto texts = keyTexts(probe);
            for (int key = 0; key < 49; ++key) {
                int expected = 0;
                for (std::size_t i = 0; i < activeKeys.size(); ++i) {
                    if (activeKeys[i] == key) {
                        expected = c.expected[i];
                    }
                }
                // Expected weights lie in 0..99, so "%2d" yields two characters, padded as the
                // fields are: 1 becomes " 1".
                char text[4];
                std::snprintf(text, sizeof text, "%2d", expected);
                EXPECT_EQ(texts[static_cast<std::size_t>(key)], text) << "key " << key;
            }
            probe.Click(kCancel);
        });
    }
}

TEST_F(RandomDialogTest, OkSetsModifiedOnlyWhenEveryCheckPasses)
{
    // Empty keys are the last check in the order, so rhythms and settings have passed by then and
    // the song must still count as unmodified.
    run(okRefusedThenCancel([](DialogProbe& probe) { typeKeys(probe, {}); }), {kNoNotes});
    EXPECT_FALSE(songState().modified);

    driver.ForgetRecord();
    EXPECT_EQ(run([](DialogProbe& probe) { probe.Click(kOk); }), kOk);
    EXPECT_TRUE(songState().modified);
    EXPECT_TRUE(boxes().empty()) << "the passing OK shows no box";
}

TEST_F(RandomDialogTest, RhythmOpensTheRhythmDialogAndItsClearedWeightsFailTheNextOk)
{
    // given: the fixture's one rhythm weight (a quarter, 10), cleared in dialog 403
    driver.ExpectDialog(DLG_RANDOM_TRACK,
                        okRefusedThenCancel([](DialogProbe& probe) { probe.Click(kRhythm); }));
    // This dialog opens inside the first one's script, at the click on kRhythm, and closes before
    // that script presses OK. run() announces a single dialog, so this test sets up both by hand.
    // Bar 802 + 2 belongs to the quarter; at 0 its weight is gone and the table ends up empty.
    driver.ExpectDialog(DLG_RHYTHM, [](DialogProbe& rhythm) {
        rhythm.DragThumb(802 + 2, 0);
        rhythm.Click(kOk);
    });
    driver.ExpectMessageBox(kNoRhythms);

    // when
    TRandomTrackDialog dialog(nullptr);
    dialog.Execute();

    // then
    const auto dialogs = driver.Recorded(InteractionKind::Dialog);
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[1].dialogId, DLG_RHYTHM);
    EXPECT_EQ(dialogs[1].ownerCaption, "Edit Track Settings - Random Probabilities");
    EXPECT_EQ(scratch().rhythmTable.count(), 0u) << "the rhythm dialog's OK stays after Cancel";
    EXPECT_FALSE(songState().modified);
}

TEST_F(RandomDialogTest, HelpAsksForTopic866AndReportsAMissingHelpFile)
{
    driver.SetHelpAvailable(false);
    // The box about the missing file appears during the click on Help, while the dialog is open,
    // and belongs to it.
    run(
        [](DialogProbe& probe) {
            probe.Click(kHelp);
            probe.Click(kCancel);
        },
        {"Help File Not Found"});
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].caption, "Error!");
    EXPECT_TRUE(boxes()[0].hasOwner);

    const auto help = driver.Recorded(InteractionKind::Help);
    ASSERT_EQ(help.size(), 2u);
    EXPECT_EQ(help[0].helpCommand, HelpCommand::ShowTopic);
    EXPECT_EQ(help[0].helpNumber, 866);
    EXPECT_EQ(help[0].helpFile, "stochord.hlp");
    EXPECT_EQ(help[1].helpCommand, HelpCommand::Quit) << "the closed dialog lets go of the help file";

    // Same clicks with a help file present: forgetting the first run's record makes the empty box
    // list below meaningful.
    driver.ForgetRecord();
    driver.SetHelpAvailable(true);
    run([](DialogProbe& probe) {
        probe.Click(kHelp);
        probe.Click(kCancel);
    });
    EXPECT_TRUE(boxes().empty());
}

} // namespace
} // namespace stochord::test
