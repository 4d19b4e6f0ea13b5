#include "tests/dialogs/conditional/ConditionalDialogFixture.h"

#include "platform/TCheckBox.h"

#include <gtest/gtest.h>

namespace stochord::test {
namespace {

using Entries = std::vector<WeightEntry>;

TEST_F(ConditionalDialogTest, Opening_ChecksTheBoxOfEveryKeyThatHasARowAndNoOther)
{
    // given: rows for keys 12 and 19 leading to 14, 16 and 21
    givenNotes({{12, 14, 30}, {12, 16, 20}, {19, 21, 5}});

    // when / then: only 12 and 19 are checked, and no Note Edit opens while
    // the boxes are set (the script has no step for one)
    run([](DialogProbe& probe) {
        EXPECT_EQ(probe.Caption(), kCaption406);
        EXPECT_EQ(checkedKeys(probe), (std::vector<int>{12, 19}));
        EXPECT_FALSE(probe.IsEnabled(kToggle));
        EXPECT_TRUE(probe.IsVisible(278));
        EXPECT_EQ(probe.Text(kStart), "001");
        probe.Screenshot("conditional-track-dialog-406");
        probe.Click(kCancel);
    });
    EXPECT_EQ(driver.Recorded(InteractionKind::Dialog).size(), 1u);
}

TEST_F(ConditionalDialogTest, TheStatusLineWarnsOfDeadEndsAsOkWouldStoreTheTable)
{
    // given: C3 -> E3 -> C3, and C3 -> G3 where nothing follows; the one
    // rhythm row (quarter -> quarter) is whole
    givenNotes({{0, 4, 30}, {4, 0, 20}, {0, 7, 5}});
    std::string opened;
    std::string afterUnchecking;
    expect406([&](DialogProbe& probe) {
        auto& dialog = dynamic_cast<TConditionalTrackDialog&>(probe.Dialog());
        opened = dialog.StatusText();
        // when: E3's Note Edit is cancelled, its box unchecked: OK would drop its row
        probe.Click(key(4));
        afterUnchecking = dialog.StatusText();
        probe.Screenshot("conditional-track-dialog-406-dead-ends");
        probe.Click(kCancel);
    });
    driver.ExpectDialog(DLG_NOTE_EDIT, [](DialogProbe& probe) { probe.Click(kCancel); });
    execute406();

    EXPECT_EQ(opened, "Dead end (the track stops there): G3.");
    EXPECT_EQ(afterUnchecking, "Dead ends (the track stops there): E3, G3.");
}

TEST_F(ConditionalDialogTest, WithoutDeadEndsTheStatusLineTellsOfTheGrid)
{
    givenNotes({{0, 4, 30}, {4, 0, 20}});
    std::string status;
    bool inside = false;
    run([&](DialogProbe& probe) {
        auto& dialog = dynamic_cast<TConditionalTrackDialog&>(probe.Dialog());
        status = dialog.StatusText();
        QWidget* help = probe.Control<TControl>(res::kIdHelp)->Widget();
        inside = help->geometry().bottom() < dialog.DialogWidget()->height() - help->fontMetrics().height();
        probe.Click(kCancel);
    });
    EXPECT_EQ(status, "Ctrl+G or the keyboard's context menu: the whole table in the Transition Grid.");
    EXPECT_TRUE(inside) << "the line lies under the buttons, inside the window";
}

struct CheckCase {
    const char* name;
    bool rhythms;
    Entries notes;
    const char* start;
    std::vector<std::string> expected; // the boxes, in order
    bool firstOwnedByDialog;
};

TEST_F(ConditionalDialogTest, Ok_ShowsOnlyTheLastNoteFailureThenTheSettingsBox)
{
    const CheckCase cases[] = {
        {"no rhythms and no keys: only the notes message", false, {}, "1", {kNoNotes}, true},
        {"then the settings box follows", false, {}, "0", {kNoNotes, kStartInvalid}, true},
        {"no rhythms alone", false, {{12, 14, 30}}, "1", {kNoRhythms}, true},
        {"a weight above 99 after a valid one",
         true,
         {{12, 14, 30}, {12, 16, 150}},
         "1",
         {kInvalidNote},
         true},
        {"a weight above 99 first ends the scan with nothing summed",
         true,
         {{12, 14, 150}, {12, 16, 30}},
         "1",
         {kNoNotes},
         true},
        {"rows of zero weight sum to nothing", true, {{12, 14, 0}}, "1", {kNoNotes}, true},
        {"settings alone, without an owner", true, {{12, 14, 30}}, "0", {kStartInvalid}, false},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        scratch().rhythmTable.clear();
        scratch().rhythmTable.add({2, 2, c.rhythms ? std::uint8_t{10} : std::uint8_t{0}});
        scratch().noteTable.clear();
        for (const WeightEntry& entry : c.notes) {
            scratch().noteTable.add(entry);
        }
        const Entries before = notes();
        driver.ForgetRecord();

        expect406([&c](DialogProbe& probe) {
            probe.Type(kStart, c.start);
            probe.Click(kOk);
            EXPECT_TRUE(probe.IsOpen()) << "OK closed the dialog although a check failed";
            probe.Click(kCancel);
        });
        for (const std::string& text : c.expected) {
            driver.ExpectMessageBox(text);
        }
        EXPECT_EQ(execute406(), kCancel);

        const auto shown = boxes();
        ASSERT_EQ(shown.size(), c.expected.size());
        EXPECT_EQ(shown[0].caption, "Error!");
        EXPECT_EQ(shown[0].icon, MbIcon::Exclamation);
        EXPECT_EQ(shown[0].hasOwner, c.firstOwnedByDialog);
        if (c.firstOwnedByDialog) {
            EXPECT_EQ(shown[0].ownerCaption, kCaption406);
        }
        if (shown.size() > 1) {
            EXPECT_FALSE(shown[1].hasOwner);
        }
        EXPECT_FALSE(songState().modified);
        EXPECT_EQ(notes(), before);
        driver.Verify();
    }
}

TEST_F(ConditionalDialogTest, Ok_StoresTheSettingsMarksTheSongModifiedAndCloses)
{
    // 99 is the largest weight a row may hold: it passes without a message.
    givenNotes({{12, 14, 30}, {12, 16, 99}});
    const int result = run([](DialogProbe& probe) {
        probe.Type(312, "Lead");
        probe.Type(301, "8");
        probe.Click(kFirstOctave + 4);
        probe.Click(kOk);
    });
    EXPECT_EQ(result, kOk);
    EXPECT_TRUE(songState().modified);
    EXPECT_EQ(scratch().descriptionText(), "Lead");
    EXPECT_EQ(scratch().endMeasure, 8);
    EXPECT_EQ(scratch().octave, 4);
    EXPECT_EQ(notes(), (Entries{{12, 14, 30}, {12, 16, 99}}));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ConditionalDialogTest, RemoveUncheckedRows_DropsWeightedEntriesOfUncheckedKeysOnly)
{
    // given: rows of keys 3 and 5 (each with a zero-weight entry) and a row
    // from a key past the keyboard, which only a song file can bring
    givenNotes({{3, 1, 10}, {3, 2, 0}, {3, 4, 7}, {5, 1, 7}, {5, 9, 0}, {60, 1, 9}});
    TConditionalTrackDialog dialog(nullptr);
    dialog.KeyBoxes[5]->SetCheck(kChecked);

    // when: key 3's box is unchecked
    dialog.RemoveUncheckedRows();

    // then: key 3 keeps only its zero entry; key 5 and the row without a box stay whole
    EXPECT_EQ(notes(), (Entries{{3, 2, 0}, {5, 1, 7}, {5, 9, 0}, {60, 1, 9}}));
}

TEST_F(ConditionalDialogTest, ValuesPastTheKeyboard_NeverReachABoxAndTheirRowsStay)
{
    // given: a row of 12 leading past the keyboard and a row from key 60 whose
    // weight would fail the check if it were counted
    givenNotes({{12, 70, 5}, {12, 14, 30}, {60, 3, 200}});
    // when
    const int result = run([](DialogProbe& probe) {
        EXPECT_EQ(checkedKeys(probe), (std::vector<int>{12}));
        probe.Click(kOk);
    });

    // then: the check counts the checked row only and OK keeps every entry
    EXPECT_EQ(result, kOk);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(notes(), (Entries{{12, 70, 5}, {12, 14, 30}, {60, 3, 200}}));
}

TEST_F(ConditionalDialogTest, HelpAsksForTopic867AndSaysSoWhenThereIsNoHelpFile)
{
    givenNotes({{12, 14, 30}});
    expect406([](DialogProbe& probe) {
        probe.Click(kHelp);
        probe.Click(kCancel);
    });
    driver.ExpectMessageBox("Help File Not Found");

    execute406();

    const auto help = driver.Recorded(InteractionKind::Help);
    ASSERT_EQ(help.size(), 2u);
    EXPECT_EQ(help[0].helpCommand, HelpCommand::ShowTopic);
    EXPECT_EQ(help[0].helpNumber, 867);
    EXPECT_EQ(help[0].helpFile, "stochord.hlp");
    EXPECT_EQ(help[1].helpCommand, HelpCommand::Quit); // when the dialog is destroyed
    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Error!");
    EXPECT_EQ(shown[0].icon, MbIcon::Exclamation);
    EXPECT_EQ(shown[0].ownerCaption, kCaption406);
}

TEST_F(ConditionalDialogTest, RhythmOpensTheConditionalRhythmDialogOverThisOne)
{
    givenNotes({{12, 14, 30}});
    expect406([](DialogProbe& probe) {
        probe.Click(kRhythm);
        EXPECT_TRUE(probe.IsOpen());
        probe.Click(kCancel);
    });
    driver.ExpectDialog(DLG_CONDITIONAL_RHYTHM, ScriptedDriver::pressCancel());

    execute406();

    const auto dialogs = driver.Recorded(InteractionKind::Dialog);
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[1].ownerCaption, kCaption406);
}

} // namespace
} // namespace stochord::test
