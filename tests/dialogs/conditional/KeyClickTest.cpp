#include "tests/dialogs/conditional/ConditionalDialogFixture.h"

#include <gtest/gtest.h>

namespace stochord::test {
namespace {

using Entries = std::vector<WeightEntry>;

class KeyClickTest : public ConditionalDialogTest {
protected:
    // The next Note Edit dialog that a key click opens runs `edit`.
    void expectNoteEdit(ScriptedDriver::DialogAction edit)
    {
        driver.ExpectDialog(DLG_NOTE_EDIT, std::move(edit));
    }

    static void typeAndOk(DialogProbe& probe, std::initializer_list<std::pair<int, const char*>> fields)
    {
        for (const auto& [k, text] : fields) {
            probe.Type(key(k), text);
        }
        probe.Click(kOk);
    }
};

TEST_F(KeyClickTest, ConfirmedEdit_WritesTheRowAndChecksTheKeyAndTheKeysItLeadsTo)
{
    // given: an empty table; the person clicks key 12 and enters 30 at 14 and 20 at 16
    DialogProbe* outer = nullptr;
    std::vector<int> afterEdit;
    expect406([&](DialogProbe& probe) {
        outer = &probe;
        probe.Click(key(12));
        afterEdit = checkedKeys(probe);
        probe.Click(kCancel);
    });
    int grayedWhileEditing = -1;
    expectNoteEdit([&](DialogProbe& probe) {
        grayedWhileEditing = outer->Check(key(12));
        typeAndOk(probe, {{14, "30"}, {16, "20"}});
        EXPECT_FALSE(probe.IsOpen());
    });

    // when
    execute406();

    // then: the key is grayed while edited; afterwards 12, 14 and 16 are
    // checked, and checking 14 and 16 opened no further Note Edit
    EXPECT_EQ(grayedWhileEditing, 2);
    EXPECT_EQ(afterEdit, (std::vector<int>{12, 14, 16}));
    EXPECT_EQ(notes(), (Entries{{12, 14, 30}, {12, 16, 20}}));
    EXPECT_EQ(driver.Recorded(InteractionKind::Dialog).size(), 2u);
}

TEST_F(KeyClickTest, EditingARow_ShowsItsWeightsAndReplacesItInAscendingOrder)
{
    // given: the row (12->14, 30), (12->16, 20)
    givenNotes({{12, 14, 30}, {12, 16, 20}});
    expect406([](DialogProbe& probe) {
        probe.Click(key(12)); // checked -> unchecked: still a click to edit
        EXPECT_EQ(probe.Check(key(12)), 1);
        probe.Click(kOk);
    });
    expectNoteEdit([](DialogProbe& probe) {
        EXPECT_EQ(probe.Text(key(14)), "30");
        EXPECT_EQ(probe.Text(key(16)), "20");
        EXPECT_EQ(probe.Text(key(0)), " 0");
        typeAndOk(probe, {{16, "0"}, {19, "45"}});
    });

    // when
    const int result = execute406();

    // then
    EXPECT_EQ(result, kOk);
    EXPECT_EQ(notes(), (Entries{{12, 14, 30}, {12, 19, 45}}));
}

TEST_F(KeyClickTest, EditingOneRow_LeavesTheOtherRowsInTheirPlaces)
{
    givenNotes({{5, 0, 1}, {5, 7, 2}, {12, 14, 30}, {20, 3, 4}});
    expect406([](DialogProbe& probe) {
        probe.Click(key(12));
        probe.Click(kOk);
    });
    expectNoteEdit([](DialogProbe& probe) { typeAndOk(probe, {{14, "0"}, {40, "8"}, {13, "9"}}); });

    execute406();

    EXPECT_EQ(notes(), (Entries{{5, 0, 1}, {5, 7, 2}, {12, 13, 9}, {12, 40, 8}, {20, 3, 4}}));
}

TEST_F(KeyClickTest, CancelledEdit_ChangesNothingAndUnchecksTheKey)
{
    givenNotes({{5, 0, 1}, {12, 14, 30}, {12, 16, 0}});
    const Entries before = notes();
    std::vector<int> afterCancel;
    std::vector<int> afterUncheckedCancel;
    expect406([&](DialogProbe& probe) {
        probe.Click(key(12));
        afterCancel = checkedKeys(probe);
        probe.Click(key(30));
        afterUncheckedCancel = checkedKeys(probe);
        probe.Click(kCancel);
    });
    expectNoteEdit([](DialogProbe& probe) {
        probe.Type(key(14), "77");
        probe.Click(kCancel);
    });
    expectNoteEdit(ScriptedDriver::pressCancel());

    EXPECT_EQ(execute406(), kCancel);

    // A checked key cancelled is unchecked, an unchecked one stays so; the
    // table is as it was and Cancel of 406 keeps the track as it was.
    EXPECT_EQ(afterCancel, (std::vector<int>{5}));
    EXPECT_EQ(afterUncheckedCancel, (std::vector<int>{5}));
    EXPECT_EQ(notes(), before);
    EXPECT_FALSE(songState().modified);
}

TEST_F(KeyClickTest, CancelledEditOfACheckedKey_ThenOkOf406_RemovesItsWeightedEntries)
{
    givenNotes({{5, 0, 1}, {12, 14, 30}, {12, 16, 0}});
    expect406([](DialogProbe& probe) {
        probe.Click(key(12));
        probe.Click(kOk);
    });
    expectNoteEdit(ScriptedDriver::pressCancel());

    EXPECT_EQ(execute406(), kOk);

    EXPECT_EQ(notes(), (Entries{{5, 0, 1}, {12, 16, 0}}));
    EXPECT_TRUE(songState().modified);
}

TEST_F(KeyClickTest, ConfirmingAnotherKey_RechecksAKeyWhoseRowIsStillInTheTable)
{
    // given: key 5 unchecked by a cancelled edit, then key 7 confirmed
    givenNotes({{5, 0, 1}, {12, 14, 30}});
    std::vector<int> afterUncheck;
    std::vector<int> afterConfirm;
    expect406([&](DialogProbe& probe) {
        probe.Click(key(5));
        afterUncheck = checkedKeys(probe);
        probe.Click(key(7));
        afterConfirm = checkedKeys(probe);
        probe.Click(kOk);
    });
    expectNoteEdit(ScriptedDriver::pressCancel());
    expectNoteEdit([](DialogProbe& probe) { typeAndOk(probe, {{9, "10"}}); });

    // when
    execute406();

    // then: every row's from-key is checked again, so OK keeps key 5's row
    EXPECT_EQ(afterUncheck, (std::vector<int>{12}));
    EXPECT_EQ(afterConfirm, (std::vector<int>{0, 5, 7, 9, 12, 14}));
    EXPECT_EQ(notes(), (Entries{{5, 0, 1}, {7, 9, 10}, {12, 14, 30}}));
}

TEST_F(KeyClickTest, ConfirmedEdit_LeavesTheRowsOfKeysPastTheKeyboardAndTheirBoxesAlone)
{
    // given: entries leading to and coming from values past key 48 (a song file's)
    givenNotes({{12, 70, 5}, {60, 3, 9}});
    std::vector<int> afterConfirm;
    expect406([&](DialogProbe& probe) {
        probe.Click(key(20));
        afterConfirm = checkedKeys(probe);
        probe.Click(kCancel);
    });
    expectNoteEdit([](DialogProbe& probe) { typeAndOk(probe, {{21, "4"}}); });

    execute406();

    EXPECT_EQ(afterConfirm, (std::vector<int>{3, 12, 20, 21}));
    EXPECT_EQ(notes(), (Entries{{12, 70, 5}, {20, 21, 4}, {60, 3, 9}}));
}

struct CaptionCase {
    int key;
    int octave;       // radio 500 + octave clicked; -1: none checked
    int trackOctave;  // the scratch track's octave index
    const char* name; // the key name in the caption
};

TEST_F(KeyClickTest, NoteEditCaption_NamesTheKeyInTheOctaveOfTheRadios)
{
    const CaptionCase cases[] = {
        {0, 2, 2, "C3"},  {13, 2, 2, "C#4 / Db4"}, {47, 0, 2, "B4"},
        {48, 4, 2, "C9"}, {13, 3, 0, "C#5 / Db5"}, // the radio, not the stored octave
        {0, -1, 7, "C5"},                          // no radio checked: the stored octave kept within 0..4
    };
    for (const CaptionCase& c : cases) {
        SCOPED_TRACE(c.name);
        scratch().octave = static_cast<std::uint8_t>(c.trackOctave);
        std::string caption;
        expect406([&c](DialogProbe& probe) {
            if (c.octave >= 0) {
                probe.Click(kFirstOctave + c.octave);
            }
            probe.Click(key(c.key));
            probe.Click(kCancel);
        });
        expectNoteEdit([&caption](DialogProbe& probe) {
            caption = probe.Caption();
            probe.Click(kCancel);
        });
        execute406();
        EXPECT_EQ(caption, std::string("Set Conditional Probabilities from ") + c.name);
        driver.Verify();
    }
}

} // namespace
} // namespace stochord::test
