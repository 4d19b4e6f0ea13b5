/*
 * Scripts the track view dialog through Add, Edit and Delete and checks the list, the message
 * boxes and the stored tracks. The settings dialog's part is played by the `settings` callable,
 * which receives the scratch track, may change it and returns 1 to accept or 2 to cancel;
 * settingsRuns keeps the track as it was loaded, before the callable touched it. Songs are seeded
 * before run(), whose second argument lists the expected boxes with their answers. Edits reach
 * songState().tracks and set its modified flag only when accepted.
 */
#include "tests/dialogs/trackview/TrackViewFixture.h"

#include <gtest/gtest.h>

#include <QTest>

namespace stochord::test {
namespace {

const std::string kBaseQuestion = "Use Selected Track as a\nBase For the New Track?";

// A track that differs from the default in everything Add may take over.
Track tunedTrack(std::uint16_t start, std::uint16_t tempo, std::uint8_t numerator, std::uint8_t denominator)
{
    Track t;
    t.startMeasure = start;
    t.endMeasure = static_cast<std::uint16_t>(start + 3);
    t.tempo = tempo;
    t.timeSigNumerator = numerator;
    t.timeSigDenominator = denominator;
    // Volume, patch, description and the two tables are what tells a full copy from a track that
    // took over only tempo and metre.
    t.volume = 33;
    t.patch = 40;
    t.setDescription("Tuned");
    t.noteTable.add({WeightEntry::kFromNone, 7, 20});
    t.rhythmTable.add({WeightEntry::kFromNone, 2, 10});
    return t;
}

TEST_F(TrackViewTest, AddOnAnEmptySongStartsFromTheDefaultTrackAndStoresIt)
{
    settings = [](Track& scratch) {
        scratch.startMeasure = 1;
        scratch.endMeasure = 4;
        return 1;
    };

    run([](DialogProbe& probe) {
        probe.Click(kAdd); // no question without a selection
        EXPECT_EQ(lines(probe).size(), 1u);
        EXPECT_EQ(probe.Selected(kList), 0);
        probe.Click(kOk);
    });

    ASSERT_EQ(settingsRuns.size(), 1u);
    // The recorded track equals the default although the callable set measures 1 to 4, because
    // recording comes before the callable runs.
    EXPECT_EQ(settingsRuns[0], songState().DefaultTrack) << "tempo 120, 4/4, empty tables";
    EXPECT_EQ(measures(), (std::vector<std::pair<int, int>>{{1, 4}}));
    EXPECT_TRUE(songState().modified);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(TrackViewTest, AddWithoutSelectionTakesTempoAndMetreFromTheLastTrackOnly)
{
    // The first track's tempo of 90 and its 3/4 must not show up, nor the last one's volume 33,
    // patch 40 or weights. The new track gets 200 and 7/8 on top of the defaults.
    givenSong({tunedTrack(1, 90, 3, 4), tunedTrack(9, 200, 7, 8)});

    run([](DialogProbe& probe) {
        probe.Click(kAdd);
        probe.Click(kOk);
    });

    ASSERT_EQ(settingsRuns.size(), 1u);
    Track expected = songState().DefaultTrack;
    expected.tempo = 200;
    expected.timeSigNumerator = 7;
    expected.timeSigDenominator = 8;
    EXPECT_EQ(settingsRuns[0], expected);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(TrackViewTest, AddWithASelectionAsksWhetherToBaseTheNewTrackOnIt)
{
    const Track first = tunedTrack(1, 90, 3, 4);
    const Track last = tunedTrack(9, 200, 7, 8);
    Track defaultsWithLastMetre = Track{};
    defaultsWithLastMetre.tempo = 200;
    defaultsWithLastMetre.timeSigNumerator = 7;
    defaultsWithLastMetre.timeSigDenominator = 8;
    const struct {
        MbResult answer;
        bool dialogRuns;
        Track loaded;
    } cases[] = {
        {MbResult::Yes, true, first},                // a full copy, tables included
        {MbResult::No, true, defaultsWithLastMetre}, // as without a selection
        {MbResult::Cancel, false, Track{}},          // nothing happens
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        // SetUp runs once for the test and not once per row, so the state and the driver's record
        // are reset here. The fresh SongState also drops the mode, which is therefore set again,
        // and without ForgetRecord the box count below would grow with each row.
        songState() = SongState{};
        songState().mode = SongMode::ModeRandom;
        givenSong({first, last});
        // Cancelling the settings keeps the song at two unmodified tracks in every row, so the
        // checks at the end need no separate cases.
        settings = [](Track&) { return 2; };
        driver.ForgetRecord();

        run(
            [](DialogProbe& probe) {
                probe.Select(kList, 0);
                probe.Click(kAdd);
                EXPECT_EQ(probe.Selected(kList), 0);
                probe.Click(kOk);
            },
            {{kBaseQuestion, c.answer}});

        ASSERT_EQ(settingsRuns.size(), c.dialogRuns ? 1u : 0u);
        if (c.dialogRuns) {
            EXPECT_EQ(settingsRuns[0], c.loaded);
        }
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].caption, "Add Track");
        EXPECT_EQ(boxes()[0].icon, MbIcon::Question);
        EXPECT_EQ(boxes()[0].buttons, MbButtons::YesNoCancel);
        EXPECT_TRUE(boxes()[0].hasOwner);
        EXPECT_EQ(songState().tracks.count(), 2u);
        EXPECT_FALSE(songState().modified);
    }
}

TEST_F(TrackViewTest, AddIsRefusedAtOneHundredTracksWithoutOpeningTheSettings)
{
    // Exactly 100 tracks are already at the limit, so the very next Add is the one refused.
    // Inserting directly leaves settingsRuns empty.
    for (std::uint16_t i = 1; i <= 100; ++i) {
        songState().tracks.insert(keyedTrack(i, i));
    }

    run(
        [](DialogProbe& probe) {
            probe.Click(kAdd);
            probe.Click(kOk);
        },
        {{"Sorry, 100 Tracks is the Limit!"}});

    EXPECT_TRUE(settingsRuns.empty());
    EXPECT_EQ(songState().tracks.count(), 100u);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].caption, "That's All, Folks!");
    EXPECT_EQ(boxes()[0].icon, MbIcon::Stop);
    EXPECT_EQ(boxes()[0].buttons, MbButtons::Ok);
}

TEST_F(TrackViewTest, EditThatMovesTheFirstTrackPastTheOthersListsItLastAndSelectsIt)
{
    givenSong({keyedTrack(1, 4, 1, 0, "First"), keyedTrack(3, 6), keyedTrack(5, 8)});
    settings = [](Track& scratch) {
        EXPECT_EQ(scratch.descriptionText(), "First");
        scratch.startMeasure = 50;
        scratch.endMeasure = 60;
        return 1;
    };

    run([](DialogProbe& probe) {
        probe.Select(kList, 0);
        probe.Click(kEdit);
        const auto texts = lines(probe);
        ASSERT_EQ(texts.size(), 3u);
        // The first 11 characters are a blank, a three-digit start, four blanks and a three-digit
        // end.
        EXPECT_EQ(texts[2].substr(0, 11), " 050    060");
        EXPECT_EQ(probe.Selected(kList), 2);
        probe.Click(kOk);
    });

    EXPECT_EQ(measures(), (std::vector<std::pair<int, int>>{{3, 6}, {5, 8}, {50, 60}}));
    EXPECT_TRUE(songState().modified);
}

TEST_F(TrackViewTest, DoubleClickingALineEditsItLikeSelectingAndPressingEdit)
{
    givenSong({keyedTrack(1, 4), keyedTrack(3, 6, 1, 0, "Second")});
    settings = [](Track& scratch) {
        scratch.setDescription("Changed");
        return 1;
    };

    run([](DialogProbe& probe) {
        probe.DoubleClick(kList, 1);
        EXPECT_NE(lines(probe)[1].find("Changed"), std::string::npos);
        EXPECT_EQ(probe.Selected(kList), 1);
        probe.Click(kOk);
    });

    ASSERT_EQ(settingsRuns.size(), 1u);
    EXPECT_EQ(settingsRuns[0].descriptionText(), "Second");
    EXPECT_EQ(songState().tracks.at(1).descriptionText(), "Changed");
}

TEST_F(TrackViewTest, SpaceSelectsTheLineTheKeyboardIsOn_AndEditEditsThatTrack)
{
    // Every line begins with a blank; Space once went to the first of them.
    givenSong(
        {keyedTrack(1, 4, 1, 0, "First"), keyedTrack(3, 6, 1, 0, "Second"), keyedTrack(5, 8, 1, 0, "Third")});

    run([](DialogProbe& probe) {
        QWidget* list = probe.Control<TListBox>(kList)->Widget();
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        ASSERT_EQ(probe.Selected(kList), 2);
        const struct {
            Qt::KeyboardModifiers modifiers;
            int selected;
        } presses[] = {
            {Qt::NoModifier, 2}, {Qt::NoModifier, 2}, {Qt::ControlModifier, -1}, {Qt::NoModifier, 2}};
        for (const auto& press : presses) {
            QTest::keyClick(list, Qt::Key_Space, press.modifiers);
            EXPECT_EQ(probe.Selected(kList), press.selected);
        }
        probe.Click(kEdit);
        probe.Click(kOk);
    });

    ASSERT_EQ(settingsRuns.size(), 1u);
    EXPECT_EQ(settingsRuns[0].descriptionText(), "Third");
}

TEST_F(TrackViewTest, CancelInTheSettingsDialogChangesNothing)
{
    givenSong({keyedTrack(1, 4), keyedTrack(3, 6)});
    settings = [](Track& scratch) {
        scratch.startMeasure = 99; // edits the scratch track only
        return 2;
    };
    const TrackTable before = songState().tracks;

    run(
        [](DialogProbe& probe) {
            probe.Select(kList, 1);
            const auto linesBefore = lines(probe);
            probe.Click(kEdit);
            probe.Click(kAdd); // asks about the selection first
            EXPECT_EQ(lines(probe), linesBefore);
            EXPECT_EQ(probe.Selected(kList), 1);
            probe.Click(kOk);
        },
        {{kBaseQuestion, MbResult::No}});

    // Two runs, one from Edit and one from Add after the No: the settings opened both times and
    // were cancelled both times.
    EXPECT_EQ(settingsRuns.size(), 2u);
    EXPECT_EQ(songState().tracks, before);
    EXPECT_FALSE(songState().modified);
}

TEST_F(TrackViewTest, StoredTwinOfAnExistingTrackIsTheLineSelected)
{
    // given: Add based on the selected track, with only its weights changed
    givenSong({keyedTrack(1, 4, 1, 0, "Twin")});
    settings = [](Track& scratch) {
        scratch.noteTable.add({WeightEntry::kFromNone, 12, 50});
        return 1;
    };

    run(
        [](DialogProbe& probe) {
            probe.Select(kList, 0);
            probe.Click(kAdd);
            // then: the new track landed after its equal and is the one selected
            EXPECT_EQ(probe.Selected(kList), 1);
            probe.Click(kOk);
        },
        {{kBaseQuestion, MbResult::Yes}});

    ASSERT_EQ(songState().tracks.count(), 2u);
    EXPECT_EQ(songState().tracks.at(0).noteTable.count(), 0u);
    EXPECT_EQ(songState().tracks.at(1).noteTable.count(), 1u);
}

TEST_F(TrackViewTest, EditAndDeleteExplainWhatIsMissing)
{
    // Edit and Delete share one of the texts, so the caption is what tells those two rows apart.
    // `text` serves both as the failure label and as the box expected.
    const struct {
        bool withTracks;
        int button;
        const char* text;
        const char* caption;
    } cases[] = {
        {false, kEdit, "Nothing to Edit.\n\nYou Must Add a Track First.", "Edit Track"},
        {true, kEdit, "You Must Select a Track First.", "Edit Track"},
        {false, kDelete, "No Tracks Available.", "Delete Track"},
        {true, kDelete, "You Must Select a Track First.", "Delete Track"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Removes the track a former row may have left, so that each row ends with the 0 or 1
        // tracks it states.
        songState().tracks.clear();
        if (c.withTracks) {
            givenSong({keyedTrack(1, 4)});
        }
        driver.ForgetRecord();

        run(
            [button = c.button](DialogProbe& probe) {
                probe.Click(button);
                probe.Click(kOk);
            },
            {{c.text}});

        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].caption, c.caption);
        EXPECT_EQ(boxes()[0].icon, MbIcon::Exclamation);
        EXPECT_TRUE(boxes()[0].hasOwner);
        EXPECT_TRUE(settingsRuns.empty());
        EXPECT_EQ(songState().tracks.count(), c.withTracks ? 1u : 0u);
        EXPECT_FALSE(songState().modified);
    }
}

TEST_F(TrackViewTest, DeleteAsksAndOnNoKeepsTheTrack)
{
    givenSong({keyedTrack(1, 4), keyedTrack(3, 6)});

    run(
        [](DialogProbe& probe) {
            probe.Select(kList, 0);
            probe.Click(kDelete);
            // The count is checked twice, in the list while the dialog is open and in the song
            // after it closes, since the two could disagree.
            EXPECT_EQ(lines(probe).size(), 2u);
            probe.Click(kOk);
        },
        {{"Are you sure?", MbResult::No}});

    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].caption, "Delete Track");
    EXPECT_EQ(boxes()[0].icon, MbIcon::Question);
    EXPECT_EQ(boxes()[0].buttons, MbButtons::YesNo);
    EXPECT_EQ(songState().tracks.count(), 2u);
    EXPECT_FALSE(songState().modified);
}

TEST_F(TrackViewTest, DeletingTheLastLineSelectsTheNewLastLine)
{
    givenSong({keyedTrack(1, 4), keyedTrack(3, 6), keyedTrack(5, 8)});

    run(
        [](DialogProbe& probe) {
            probe.Select(kList, 2);
            probe.Click(kDelete);
            EXPECT_EQ(lines(probe).size(), 2u);
            EXPECT_EQ(probe.Selected(kList), 1);
            probe.Select(kList, 0);
            probe.Click(kDelete); // a middle line: the next one moves up into the selection
            ASSERT_EQ(lines(probe).size(), 1u);
            EXPECT_EQ(lines(probe)[0].substr(0, 11), " 003    006");
            EXPECT_EQ(probe.Selected(kList), 0);
            probe.Click(kOk);
        },
        {{"Are you sure?", MbResult::Yes}, {"Are you sure?", MbResult::Yes}});

    EXPECT_EQ(measures(), (std::vector<std::pair<int, int>>{{3, 6}}));
    EXPECT_TRUE(songState().modified);
}

} // namespace
} // namespace stochord::test
