/*
 * Checks the track settings part of dialog 402: measures, time signature, tempo, volume, channel,
 * patch, octave and description. The scratch track is filled first, the dialog shows it in its
 * controls, a script changes some of them, and OK checks the fields and then stores them back.
 * Failed checks join their messages into one box and leave the track alone. Values that the
 * controls cannot represent, such as those from a file, get tests of their own. The fixture's
 * track already passes the checks, so a test sets just what it is about.
 */
#include "tests/dialogs/random/RandomDialogFixture.h"

#include "model/PatchNames.h"
#include "platform/TComboBox.h"
#include "platform/TEdit.h"

#include <gtest/gtest.h>

namespace stochord::test {
namespace {

// Control ids of dialog 402. The octave radio buttons follow from 500 on, one for each octave
// 0..4.
constexpr int kStart = 300;
constexpr int kEnd = 301;
constexpr int kTempoDisplay = 302;
constexpr int kDescription = 312;
constexpr int kVolumeDisplay = 313;
constexpr int kChannel = 600;
constexpr int kPatch = 601;
constexpr int kNumerator = 603;
constexpr int kDenominator = 604;
constexpr int kTempoBar = 801;
constexpr int kVolumeBar = 808;

const std::string kStartInvalid = "* Start Measure Is Invalid.\n  Must be between 1 and 999.\n";
const std::string kEndInvalid = "* End Measure Is Invalid.\n  Must be between 1 and 999.\n";
const std::string kNumeratorInvalid = "* Time Sig Num Is Invalid.\n  Must be between 1 and 99.\n";
const std::string kEndBeforeStart = "* End Measure < Start Measure.\n";
const std::string kDescriptionInvalid =
    "* Description Is Invalid.\n  It holds a character that cannot be stored.\n";

using TrackSettingsTest = RandomDialogTest;

struct SettingsCase {
    const char* name;
    const char* start;
    const char* end;
    const char* numerator;
    std::string expected; // empty: the checks pass
};

TEST_F(TrackSettingsTest, SettingsChecksJoinTheirMessagesInOrderInOneOwnerlessBox)
{
    // Fields are read as leading numbers and each check runs whatever the others found. "1000" is
    // cut to "100", so that end is valid and not below start 0. With start 0 and end -1 both are
    // out of range and -1 < 0 adds the order message, whereas 0 and 0 give no order message. "abc"
    // counts as 0.
    const SettingsCase cases[] = {
        {"new track 000/000", "000", "000", "4", kStartInvalid + kEndInvalid},
        {"end before start", "12", "5", "4", kEndBeforeStart},
        {"letters read as 0", "abc", "5", "4", kStartInvalid},
        {"typed numerator 48", "1", "4", "48", ""},
        {"numerator 0", "1", "4", "0", kNumeratorInvalid},
        {"end cut to three characters", "0", "1000", "0", kStartInvalid + kNumeratorInvalid},
        {"negative numerator, end before start", "999", "1", "-1", kNumeratorInvalid + kEndBeforeStart},
        {"every check fails, messages in their fixed order", "0", "-1", "0",
         kStartInvalid + kEndInvalid + kNumeratorInvalid + kEndBeforeStart},
        {"the largest values pass: 999 to 999 in 99/4", "999", "999", "99", ""},
        {"the smallest values pass: 1 to 1 in 1/4", "1", "1", "1", ""},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that passes sets the flag, which would break the check in the next refused case.
        // The fields need no such reset, because each case types all three.
        songState().modified = false;
        driver.ForgetRecord();
        const auto type = [&c](DialogProbe& probe) {
            probe.Type(kStart, c.start);
            probe.Type(kEnd, c.end);
            probe.Type(kNumerator, c.numerator);
        };
        if (c.expected.empty()) {
            EXPECT_EQ(run([type](DialogProbe& probe) {
                          type(probe);
                          probe.Click(kOk);
                      }),
                      kOk);
            EXPECT_TRUE(boxes().empty());
            continue;
        }
        EXPECT_EQ(run(okRefusedThenCancel(type), {c.expected}), kCancel);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].caption, "Error!");
        EXPECT_EQ(boxes()[0].icon, MbIcon::Exclamation);
        EXPECT_FALSE(boxes()[0].hasOwner);
        EXPECT_FALSE(songState().modified);
        driver.Verify();
    }
}

TEST_F(TrackSettingsTest, SetupShowsTheScratchTrackInEveryControl)
{
    scratch().tempo = 120;
    scratch().volume = 80;
    scratch().startMeasure = 7;
    scratch().endMeasure = 12;
    // A number the list lacks still shows as text, with nothing selected (-1).
    scratch().timeSigNumerator = 48; // typed once; the list offers 1..32
    scratch().timeSigDenominator = 8;
    scratch().channel = 3;
    scratch().patch = 58;
    scratch().octave = 3;
    // In Windows-1252 the byte E9 is é and 80 is the euro sign; the probe returns the text as
    // UTF-8.
    scratch().setDescription("Caf\xE9 \x80"); // Windows-1252 bytes
    run([](DialogProbe& probe) {
        EXPECT_EQ(probe.Text(kTempoDisplay), "120");
        EXPECT_EQ(probe.Position(kTempoBar), 120);
        EXPECT_EQ(probe.Text(kVolumeDisplay), "080");
        // The volume bar runs upside down: position = 127 - volume, so 80 stands at 47.
        EXPECT_EQ(probe.Position(kVolumeBar), 47);
        EXPECT_EQ(probe.Text(kStart), "007");
        EXPECT_EQ(probe.Text(kEnd), "012");
        EXPECT_EQ(probe.Text(kDescription), "Café €");
        EXPECT_EQ(probe.Text(kNumerator), "48");
        EXPECT_EQ(probe.Selected(kNumerator), -1);
        // The list holds the powers of two 1, 2, 4, 8, 16, 32, so denominator 8 is entry 3.
        // Channels count from 1 and entries from 0, so channel 3 is entry 2. The patch number is
        // its own entry.
        EXPECT_EQ(probe.Selected(kDenominator), 3);
        EXPECT_EQ(probe.Selected(kChannel), 2);
        EXPECT_EQ(probe.Selected(kPatch), 58);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(probe.Check(500 + i), i == 3 ? 1 : 0) << "radio " << 500 + i;
        }
        auto* start = probe.Control<TEdit>(kStart);
        ASSERT_NE(start, nullptr);
        // The start measure opens fully selected.
        EXPECT_EQ(start->GetSelectedText(), "007");
        probe.Click(kCancel);
    });
}

TEST_F(TrackSettingsTest, ListsHoldTheFixedEntriesInOrder)
{
    run([](DialogProbe& probe) {
        auto* channel = probe.Control<TComboBox>(kChannel);
        auto* numerator = probe.Control<TComboBox>(kNumerator);
        auto* denominator = probe.Control<TComboBox>(kDenominator);
        auto* patch = probe.Control<TComboBox>(kPatch);
        ASSERT_TRUE(channel && numerator && denominator && patch);
        // Entries are compared with their padding: "1 " and the blanks after "Tuba" are part of
        // the text. The 129th patch entry, Drums, follows the 128 numbered 0..127.
        ASSERT_EQ(channel->GetCount(), 16);
        EXPECT_EQ(channel->GetString(0), "1 ");
        EXPECT_EQ(channel->GetString(15), "16");
        ASSERT_EQ(numerator->GetCount(), 32);
        EXPECT_EQ(numerator->GetString(31), "32");
        ASSERT_EQ(denominator->GetCount(), 6);
        EXPECT_EQ(denominator->GetString(5), "32");
        ASSERT_EQ(patch->GetCount(), 129);
        EXPECT_EQ(patch->GetString(58), "Tuba            ");
        EXPECT_EQ(patch->GetString(128), "Drums");
        probe.Click(kCancel);
    });
}

TEST_F(TrackSettingsTest, BarsClampFileValuesWhileDisplaysShowTheStoredNumberUntilTheBarMoves)
{
    scratch().tempo = 500;
    scratch().volume = 200;
    run([](DialogProbe& probe) {
        EXPECT_EQ(probe.Text(kTempoDisplay), "500");
        // The tempo bar ends at 400, so 500 is cut to that. Volume 200 would give 127 - 200 = -73,
        // which is cut to 0.
        EXPECT_EQ(probe.Position(kTempoBar), 400);
        EXPECT_EQ(probe.Text(kVolumeDisplay), "200");
        EXPECT_EQ(probe.Position(kVolumeBar), 0);

        // From the first move on, the display follows the bar and not the stored number: one line
        // up from 400 gives 399, not 499. For volume, one line down goes from position 0 to 1,
        // that is 127 - 1 = 126.
        probe.Scroll(kTempoBar, ScrollCode::LineUp);
        EXPECT_EQ(probe.Text(kTempoDisplay), "399");
        probe.Scroll(kVolumeBar, ScrollCode::LineDown);
        EXPECT_EQ(probe.Text(kVolumeDisplay), "126");
        probe.DragThumb(kTempoBar, 10);
        EXPECT_EQ(probe.Text(kTempoDisplay), "010");
        probe.Click(kCancel);
    });
}

TEST_F(TrackSettingsTest, DrumsAndChannelTenSelectEachOtherAndNothingElseMovesEitherBack)
{
    // Entry 9 is channel 10, since entries count from 0. Selecting Drums or channel 10 sets the
    // other control; selecting something else leaves the other as it was, even if that parts the
    // pair.
    run([](DialogProbe& probe) {
        probe.Select(kPatch, 128);
        EXPECT_EQ(probe.Selected(kChannel), 9);
        probe.Select(kPatch, 5);
        EXPECT_EQ(probe.Selected(kChannel), 9) << "leaving Drums must not move the channel back";

        probe.Select(kChannel, 2);
        EXPECT_EQ(probe.Selected(kPatch), 5);
        probe.Select(kChannel, 9);
        EXPECT_EQ(probe.Selected(kPatch), 128);
        probe.Select(kChannel, 0);
        EXPECT_EQ(probe.Selected(kPatch), 128);
        probe.Click(kCancel);
    });
}

TEST_F(TrackSettingsTest, OkStoresEverySettingIntoTheScratchTrack)
{
    scratch().octave = 9; // from a file: no radio is checked, so it stays
    run([](DialogProbe& probe) {
        probe.Type(kDescription, "Bass line");
        probe.Type(kStart, "2");
        // The leading blank is skipped, so this reads as 16.
        probe.Type(kEnd, " 16");
        probe.Select(kPatch, 33);
        probe.Select(kChannel, 11);
        probe.DragThumb(kTempoBar, 96);
        probe.DragThumb(kVolumeBar, 27);
        probe.Type(kNumerator, "7");
        probe.Select(kDenominator, 4);
        probe.Click(kOk);
    });
    const Track& track = scratch();
    EXPECT_EQ(track.descriptionText(), "Bass line");
    EXPECT_EQ(track.startMeasure, 2);
    EXPECT_EQ(track.endMeasure, 16);
    EXPECT_EQ(track.patch, 33);
    EXPECT_EQ(track.channel, 12);
    EXPECT_EQ(track.tempo, 96);
    // Position 27 stands for 127 - 27 = 100. The channel and denominator above and below are
    // likewise stored as values, not as entry numbers: entry 11 is channel 12, entry 4 is 16.
    EXPECT_EQ(track.volume, 100);
    EXPECT_EQ(track.timeSigNumerator, 7);
    EXPECT_EQ(track.timeSigDenominator, 16);
    EXPECT_EQ(track.octave, 9);

    // Opens again on what the first run stored. Clicking a radio button now gives the octave a
    // value to store, which replaces the 9.
    run([](DialogProbe& probe) {
        probe.Click(500 + 4);
        probe.Click(kOk);
    });
    EXPECT_EQ(scratch().octave, 4);
}

TEST_F(TrackSettingsTest, PatchPastTheNamesSelectsNothingAndIsStoredAs255)
{
    scratch().patch = 200;
    run([](DialogProbe& probe) {
        EXPECT_EQ(probe.Selected(kPatch), -1);
        probe.Click(kOk);
    });
    // With nothing selected the entry number is -1, and -1 in eight unsigned bits is 255. So OK
    // does not keep the 200, unlike an octave without a radio button.
    EXPECT_EQ(scratch().patch, 255);
}

TEST_F(TrackSettingsTest, DescriptionOfFiftyCharactersIsStoredAsItsFirstFortyNine)
{
    const std::string fifty = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMN";
    ASSERT_EQ(fifty.size(), 50u);
    run([&fifty](DialogProbe& probe) {
        probe.Type(kDescription, fifty);
        probe.Click(kOk);
    });
    EXPECT_EQ(scratch().descriptionText(), fifty.substr(0, 49));

    // Characters, not bytes: 49 accented letters keep all 49.
    std::string accented;
    for (int i = 0; i < 50; ++i) {
        accented += "é";
    }
    run([&accented](DialogProbe& probe) {
        probe.Control<TEdit>(kDescription)->SetText(accented); // the probe types ASCII only
        probe.Click(kOk);
    });
    // Each é takes two bytes in UTF-8, so the typed text has 100 bytes. A cut at 49 bytes would
    // leave 24 letters and a half; the stored form has one byte for each letter.
    EXPECT_EQ(scratch().descriptionText(), std::string(49, '\xE9'));
}

TEST_F(TrackSettingsTest, DescriptionWithACharacterOutsideWindows1252IsRefusedAndNotStored)
{
    scratch().setDescription("Old");
    EXPECT_EQ(run(okRefusedThenCancel([](DialogProbe& probe) {
                      // The arrow has no code in Windows-1252, so the whole text is refused
                      // instead of being stored with a substitute.
                      probe.Control<TEdit>(kDescription)->SetText("Piano → left");
                  }),
                  {kDescriptionInvalid}),
              kCancel);
    EXPECT_EQ(scratch().descriptionText(), "Old");
    EXPECT_FALSE(songState().modified);

    // It joins the other settings messages, last.
    driver.ForgetRecord();
    run(okRefusedThenCancel([](DialogProbe& probe) {
            probe.Type(kStart, "0");
            probe.Control<TEdit>(kDescription)->SetText("日本");
        }),
        {kStartInvalid + kDescriptionInvalid});
}

} // namespace
} // namespace stochord::test
