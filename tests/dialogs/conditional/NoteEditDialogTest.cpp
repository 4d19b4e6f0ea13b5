/*
 * Runs the Note Edit dialog on a scripted driver and checks what it shows, what it refuses and
 * what it leaves in the scratch track's note table. Each test fills the table, queues the actions
 * and expected message boxes, and then calls Execute, which plays them; the queueing has to come
 * first. Afterwards the result code, the recorded boxes and the table are compared. The table
 * outlives the dialog, so it tells whether OK stored the row or Cancel left it alone.
 */
#include "tests/dialogs/conditional/ConditionalDialogFixture.h"

#include "dialogs/TNoteEditDialog.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace stochord::test {
namespace {

using Entries = std::vector<WeightEntry>;

class NoteEditDialogTest : public ConditionalDialogTest {
protected:
    // Opens dialog 408 for `noteKey` at octave index 2, on no parent.
    int runNoteEdit(std::uint8_t noteKey, ScriptedDriver::DialogAction action)
    {
        // The action is queued before Execute because the dialog is answered from the script while
        // that call runs.
        driver.ExpectDialog(DLG_NOTE_EDIT, std::move(action));
        TNoteEditDialog dialog(nullptr, DLG_NOTE_EDIT, noteKey);
        dialog.NoteKey = noteKey;
        dialog.Octave = 2;
        return dialog.Execute();
    }
};

TEST_F(NoteEditDialogTest, KeyWithoutARow_ShowsZerosAndRefusesOkUntilAWeightIsEntered)
{
    // The table holds a row for key 5 but none for key 0, so the refusal below depends on the
    // edited key's own row and not on an empty table.
    givenNotes({{5, 0, 1}});
    driver.ExpectDialog(DLG_NOTE_EDIT, [](DialogProbe& probe) {
        EXPECT_EQ(probe.Caption(), "Set Conditional Probabilities from C3");
        for (int k = 0; k < 49; ++k) {
            ASSERT_EQ(probe.Text(key(k)), " 0") << "key " << k;
        }
        probe.Screenshot("note-edit-dialog-408");
        probe.Click(kOk);
        // With all fields zero, OK raises the message box queued below and leaves the dialog open;
        // the second OK succeeds once key 4 holds 25.
        EXPECT_TRUE(probe.IsOpen());
        probe.Type(key(4), "25");
        probe.Click(kOk);
    });
    driver.ExpectMessageBox(kNoNoteProbs);
    TNoteEditDialog dialog(nullptr, DLG_NOTE_EDIT, 0);
    dialog.NoteKey = 0;
    dialog.Octave = 2;

    EXPECT_EQ(dialog.Execute(), kOk);

    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u); // the closing check passes silently
    EXPECT_EQ(shown[0].caption, "Note Edit");
    EXPECT_EQ(shown[0].icon, MbIcon::Exclamation);
    EXPECT_FALSE(shown[0].hasOwner);
    // The new row 0 comes before row 5, and key 5's entry is unchanged.
    EXPECT_EQ(notes(), (Entries{{0, 4, 25}, {5, 0, 1}}));
}

TEST_F(NoteEditDialogTest, CancelAfterTyping_LeavesTheTableExactlyAsItWas)
{
    givenNotes({{12, 14, 30}, {12, 16, 20}});
    const int result = runNoteEdit(12, [](DialogProbe& probe) {
        // One edit would remove an entry and the other would add one, so Cancel is checked against
        // both kinds of change.
        probe.Type(key(14), "0");
        probe.Type(key(2), "9");
        probe.Click(kCancel);
    });
    EXPECT_EQ(result, kCancel);
    EXPECT_EQ(notes(), (Entries{{12, 14, 30}, {12, 16, 20}}));
}

TEST_F(NoteEditDialogTest, ANegativeWeight_KeepsTheDialogOpenWithTheInputIntact)
{
    givenNotes({{12, 14, 30}});
    driver.ExpectDialog(DLG_NOTE_EDIT, [](DialogProbe& probe) {
        probe.Type(key(20), "-5"); // after the 30 at key 14, so something was summed
        probe.Click(kOk);
        EXPECT_TRUE(probe.IsOpen());
        EXPECT_EQ(probe.Text(key(20)), "-5");
        probe.Click(kCancel);
    });
    driver.ExpectMessageBox("* Invalid Note Probability.\n  Please Check Values.\n");
    TNoteEditDialog dialog(nullptr, DLG_NOTE_EDIT, 12);
    // The refused OK leaves no result behind: the dialog ends with the later Cancel, and the table
    // still holds the 30.
    EXPECT_EQ(dialog.Execute(), kCancel);
    EXPECT_EQ(notes(), (Entries{{12, 14, 30}}));
}

TEST_F(NoteEditDialogTest, TheLargestWeight99_IsStoredWithoutAMessage)
{
    givenNotes({{12, 14, 30}});
    const int result = runNoteEdit(12, [](DialogProbe& probe) {
        probe.Type(key(14), "99");
        probe.Click(kOk);
    });

    EXPECT_EQ(result, kOk);
    EXPECT_TRUE(boxes().empty());
    // The entry is replaced, not summed or doubled: 30 becomes 99, and 99 itself is still within
    // the range.
    EXPECT_EQ(notes(), (Entries{{12, 14, 99}}));
}

TEST_F(NoteEditDialogTest, AWeightAbove99FromASongFile_ShowsAs99SaysSoAndOkStores99)
{
    // One table and what the dialog makes of it: the text in key 14's field, the notice line, with
    // an empty string when there is none, and the table after OK.
    struct Case {
        const char* what;
        Entries given;
        std::string field14;
        std::string notice;
        Entries afterOk;
    };
    // The first case caps one weight, the second caps 200 and 150 and counts both. In the third,
    // the 120 belongs to row 13 while the dialog edits row 12, so it gives no notice and survives
    // OK unchanged.
    const std::vector<Case> cases{
        {"one: 99 in the field, not 100 cut to \".00\" and read back as 10",
         {{12, 14, 100}, {12, 16, 20}},
         "99",
         "A weight above 99 in the song shows as 99, the most a field takes; OK stores 99.",
         {{12, 14, 99}, {12, 16, 20}}},
        {"two, counted",
         {{12, 14, 200}, {12, 15, 150}},
         "99",
         "2 weights above 99 in the song show as 99, the most a field takes; OK stores 99.",
         {{12, 14, 99}, {12, 15, 99}}},
        {"another key's row is not this dialog's",
         {{12, 14, 30}, {13, 14, 120}},
         "30",
         "",
         {{12, 14, 30}, {13, 14, 120}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The scratch track is shared by all rounds of the loop, so the entries stored by the
        // previous case have to go first.
        scratch().noteTable.clear();
        for (const WeightEntry& entry : c.given) {
            scratch().noteTable.add(entry);
        }
        std::string field;
        // Fresh in each round: when the dialog has no notice label, the string stays empty, as the
        // third case expects.
        std::string notice;
        const int result = runNoteEdit(12, [&](DialogProbe& probe) {
            field = probe.Text(key(14));
            if (auto* line = probe.Dialog().DialogWidget()->findChild<QLabel*>("noticeLine")) {
                notice = line->text().toStdString();
                EXPECT_TRUE(probe.Dialog().DialogWidget()->rect().contains(line->geometry()));
                probe.Screenshot("note-edit-dialog-408-notice");
            }
            probe.Click(kOk);
        });
        EXPECT_EQ(result, kOk);
        EXPECT_EQ(field, c.field14);
        EXPECT_EQ(notice, c.notice);
        EXPECT_EQ(notes(), c.afterOk);
    }
}

TEST_F(NoteEditDialogTest, HelpAsksForTopic867OwnedByTheDialog)
{
    givenNotes({});
    driver.ExpectDialog(DLG_NOTE_EDIT, [](DialogProbe& probe) {
        probe.Click(kHelp);
        probe.Click(kCancel);
    });
    driver.ExpectMessageBox("Help File Not Found");
    {
        // The inner block destroys the dialog before the recordings are read. By then a Quit
        // request has followed the request for the topic, hence two entries.
        TNoteEditDialog dialog(nullptr, DLG_NOTE_EDIT, 13);
        dialog.NoteKey = 13;
        dialog.Octave = 2;
        dialog.Execute();
    }
    const auto help = driver.Recorded(InteractionKind::Help);
    ASSERT_EQ(help.size(), 2u);
    EXPECT_EQ(help[0].helpNumber, 867);
    EXPECT_EQ(help[1].helpCommand, HelpCommand::Quit);
    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Error!");
    // Key 13 is one octave and one semitone above C3, so C#4, and a black key carries both of its
    // names. The caption shows that this box is owned by the dialog.
    EXPECT_EQ(shown[0].ownerCaption, "Set Conditional Probabilities from C#4 / Db4");
}

} // namespace
} // namespace stochord::test
