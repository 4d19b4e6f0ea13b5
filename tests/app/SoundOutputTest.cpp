// Edit, "Sound Output...": the dialog through the scripted driver, and what
// the program keeps of it between runs.
#include "app/ProgramSettings.h"
#include "platform/TListBox.h"
#include "playback/TSoundOutputDialog.h"
#include "resources/CommandIds.h"
#include "tests/support/DialogProbe.h"
#include "tests/support/GuiTest.h"
#include "tests/support/core/FileBytes.h"
#include "tests/support/core/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace stochord::test {
namespace {

// The probe finds controls by number alone, so these must stay equal to the ids the dialog gives
// its controls.
constexpr int kBuiltIn = 101, kSoundFontPath = 102, kChoose = 103, kSoundFontInfo = 104, kDriver = 105,
              kMidiOutput = 106, kOwnPort = 107, kConnect = 108, kDestinations = 109, kRefresh = 110,
              kPortApi = 111, kFollowTransport = 112, kFollowLink = 113, kSendClock = 114;

// The two files hold only filler, since the tests look at no more than a SoundFont's path, name
// and size. A test scripts the dialog first and then runs it with choices().
class SoundOutputTest : public GuiTest {
protected:
    SoundOutputTest()
    {
        // 1536 KB make 1.5 MB, so the info line has to show a fraction; the other file, at 300 KB,
        // stays below one MB and is shown in KB.
        writeBytes(standard, std::string(1536 * 1024, 'x'));
        writeBytes(other, std::string(300 * 1024, 'y'));
    }

    TSoundOutputDialog::Choices choices()
    {
        TSoundOutputDialog::Choices c;
        c.audioDrivers = {"alsa", "jack", "pulseaudio"};
        c.standardSoundFont = standard.string();
        // The callback reads the member when it is called, not here, so a test can change the list
        // while the dialog is open. It captures the fixture, which outlives the dialog.
        c.destinations = [this] { return there; };
        return c;
    }

    // Members are initialized in the order they are declared, and the two paths below are built
    // from the directory, so it has to come first.
    ScratchDirectory dir;
    std::filesystem::path standard = dir / "default-GM.sf2";
    std::filesystem::path other = dir / "Other.sf2";
    std::vector<std::string> there;
};

TEST_F(SoundOutputTest, BuiltInFirst_ThenAPortPickedFromTheRefreshedList)
{
    SoundOutputSetting chosen;
    // The script is queued before the dialog runs: Execute returns only once the dialog is closed,
    // so these checks run inside that call.
    driver.ExpectDialog(DLG_SOUND_OUTPUT, [&](DialogProbe& d) {
        EXPECT_EQ(d.Caption(), "Sound Output");
        EXPECT_EQ(d.Check(kBuiltIn), 1);
        EXPECT_EQ(d.Check(kMidiOutput), 0);
        EXPECT_EQ(d.Text(kSoundFontPath), standard.string());
        EXPECT_EQ(d.Text(kSoundFontInfo), "default-GM.sf2, 1.5 MB");
        EXPECT_EQ(d.Text(kDriver), "automatic");
        EXPECT_EQ(d.Check(kOwnPort), 1);
        EXPECT_EQ(d.Control<TListBox>(kDestinations)->GetCount(), 0);

        // A program opens its port while the dialog is up: Refresh lists it.
        there = {"jack:receiver:input", "alsa:Midi Through:Midi Through Port-0"};
        // The list was empty when the dialog opened; the click makes the dialog ask the callback
        // again, which now gives two ports.
        d.Click(kRefresh);
        EXPECT_EQ(d.Control<TListBox>(kDestinations)->GetCount(), 2);
        d.Click(kMidiOutput);
        // Entry 0 is the first port the callback gave, so the list keeps that order; the setting
        // checked at the end holds this port's full name.
        d.Select(kDestinations, 0);
        EXPECT_EQ(d.Check(kConnect), 1) << "picking a port means connecting to it";
        EXPECT_EQ(d.Check(kOwnPort), 0);
        d.Click(res::kIdOk);
    });

    TWindow owner(nullptr, "owner");
    TSoundOutputDialog dialog(&owner, {}, choices());
    EXPECT_EQ(dialog.Execute(), 1);

    EXPECT_EQ(dialog.Setting().kind, SoundOutputSetting::Kind::MidiPort);
    EXPECT_EQ(dialog.Setting().destination, "jack:receiver:input");
    EXPECT_EQ(dialog.Setting().soundFont, "") << "the standard SoundFont stays the standard one";
}

// The two choices lie apart in the dialog, their settings between them; still
// only one of them is ever chosen, whichever way it is clicked to.
TEST_F(SoundOutputTest, TheTwoChoices_ExcludeEachOther)
{
    // The last click decides the kind taken. The cases with two clicks come back to the kind they
    // started from, so leaving a choice and returning to it is covered from either side.
    const struct {
        SoundOutputSetting::Kind start;
        std::vector<int> clicks;
        SoundOutputSetting::Kind taken;
    } cases[] = {
        {SoundOutputSetting::Kind::BuiltIn, {kMidiOutput}, SoundOutputSetting::Kind::MidiPort},
        {SoundOutputSetting::Kind::BuiltIn, {kMidiOutput, kBuiltIn}, SoundOutputSetting::Kind::BuiltIn},
        {SoundOutputSetting::Kind::MidiPort, {kBuiltIn}, SoundOutputSetting::Kind::BuiltIn},
        {SoundOutputSetting::Kind::MidiPort, {kBuiltIn, kMidiOutput}, SoundOutputSetting::Kind::MidiPort},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clicks.size());
        SoundOutputSetting start;
        start.kind = c.start;
        driver.ExpectDialog(DLG_SOUND_OUTPUT, [&](DialogProbe& d) {
            // The pair is checked after each click and not just at the end, so a moment with both
            // chosen is caught even if the next click would clear it.
            for (const int id : c.clicks) {
                d.Click(id);
                EXPECT_EQ(d.Check(id), 1);
                EXPECT_EQ(d.Check(id == kBuiltIn ? kMidiOutput : kBuiltIn), 0) << "both chosen after " << id;
            }
            d.Click(res::kIdOk);
        });
        TWindow owner(nullptr, "owner");
        TSoundOutputDialog dialog(&owner, start, choices());
        EXPECT_EQ(dialog.Execute(), 1);
        EXPECT_EQ(dialog.Setting().kind, c.taken);
    }
}

TEST_F(SoundOutputTest, ChosenSoundFontAndDriver_AndAConnectionWithoutAPort_IsRefusedUntilOneIsPicked)
{
    SoundOutputSetting start;
    start.kind = SoundOutputSetting::Kind::MidiPort;
    start.portApi = "alsa";
    driver.ExpectDialog(DLG_SOUND_OUTPUT, [&](DialogProbe& d) {
        EXPECT_EQ(d.Check(kMidiOutput), 1);
        EXPECT_EQ(d.Text(kPortApi), "on ALSA");
        // The callback's list is empty in this test, so there is no port to pick and OK has to be
        // refused with the message queued below.
        d.Click(kConnect);
        d.Click(res::kIdOk); // no port picked: refused, the dialog stays
        EXPECT_TRUE(d.IsOpen());
        // Choosing a file also switches the kind to the built-in synthesizer. The missing port
        // then no longer matters, and the second OK goes through with none picked.
        d.Click(kChoose); // a SoundFont chosen means the built-in synthesizer
        EXPECT_EQ(d.Check(kBuiltIn), 1);
        EXPECT_EQ(d.Text(kSoundFontInfo), "Other.sf2, 300 KB");
        // The list starts with "automatic", so the drivers given in choices() are shifted by one:
        // 1 is alsa, 2 is jack and 3 is pulseaudio.
        d.Select(kDriver, 3);
        d.Click(res::kIdOk);
    });
    // What the dialog opens in turn while it is up.
    driver.ExpectMessageBox("Choose the input port to connect to, or Stochord's own port.");
    // This answers the click on kChoose. Like the message box, it has to be queued before Execute,
    // since both open while the dialog's script is still running.
    driver.ExpectFileDialog(FileDialogKind::Open, other.string());

    TWindow owner(nullptr, "owner");
    TSoundOutputDialog dialog(&owner, start, choices());
    EXPECT_EQ(dialog.Execute(), 1);

    EXPECT_EQ(dialog.Setting().kind, SoundOutputSetting::Kind::BuiltIn);
    EXPECT_EQ(dialog.Setting().soundFont, other.string());
    EXPECT_EQ(dialog.Setting().audioDriver, "pulseaudio");
    // The port's system is kept although the built-in synthesizer was taken, so going back to a
    // MIDI port later finds it again.
    EXPECT_EQ(dialog.Setting().portApi, "alsa");
}

TEST_F(SoundOutputTest, WhoseTimeAndTheClock_OneMasterAtATime_AndOnlyOnJack)
{
    SoundOutputSetting start;
    start.kind = SoundOutputSetting::Kind::MidiPort;
    start.followTransport = true;
    start.sendClock = true;
    driver.ExpectDialog(DLG_SOUND_OUTPUT, [&](DialogProbe& d) {
        EXPECT_EQ(d.Check(kFollowTransport), 1);
        EXPECT_EQ(d.Check(kFollowLink), 0);
        EXPECT_EQ(d.Check(kSendClock), 1);
        d.Screenshot("sound-output-410-following");
        d.Click(kFollowLink);
        EXPECT_EQ(d.Check(kFollowTransport), 0) << "following Link leaves the JACK transport";
        d.Click(kFollowTransport);
        EXPECT_EQ(d.Check(kFollowLink), 0) << "and the other way round";
        // Link is the last of the three clicks, so it is the one expected in the setting at the
        // end, with the transport off.
        d.Click(kFollowLink);
        // On ALSA there is neither: refused until JACK is chosen again.
        d.Select(kPortApi, 1);
        d.Click(res::kIdOk);
        EXPECT_TRUE(d.IsOpen());
        // Entry 0 is JACK and 1 is ALSA. Nothing else is clicked after the refusal, so Link and
        // the clock in the final setting show that a refused OK leaves the other choices as they
        // were.
        d.Select(kPortApi, 0);
        d.Click(res::kIdOk);
    });
    driver.ExpectMessageBox(TSoundOutputDialog::kJackOnlyMessage);

    TWindow owner(nullptr, "owner");
    TSoundOutputDialog dialog(&owner, start, choices());
    EXPECT_EQ(dialog.Execute(), 1);

    EXPECT_FALSE(dialog.Setting().followTransport);
    EXPECT_TRUE(dialog.Setting().followLink);
    EXPECT_TRUE(dialog.Setting().sendClock);
    EXPECT_EQ(dialog.Setting().portApi, "jack");
}

TEST(ProgramSettings, WhatOneRunKeeps_TheNextRunReads)
{
    ScratchDirectory dir;
    // The test does not make the "config" folder, so the settings have to create it to keep
    // anything.
    const std::string file = (dir / "config" / "Stochord.conf").string();
    SoundOutputSetting setting;
    setting.kind = SoundOutputSetting::Kind::MidiPort;
    setting.soundFont = "/sf/Other.sf2";
    setting.audioDriver = "jack";
    setting.portApi = "alsa";
    setting.destination = "alsa:Midi Through:Midi Through Port-0";
    SoundOutputSetting following;
    following.kind = SoundOutputSetting::Kind::MidiPort;
    following.followTransport = true;
    following.sendClock = true;
    SoundOutputSetting linked;
    // The kind stays the built-in synthesizer here, so following Link has to be kept whichever
    // output is chosen.
    linked.followLink = true;
    for (const SoundOutputSetting& kept : {following, linked}) {
        // A new directory for each setting, so a value left by the one before cannot pass for one
        // that was written.
        ScratchDirectory other;
        const std::string otherFile = (other / "Stochord.conf").string();
        {
            ProgramSettings first(otherFile);
            first.setSoundOutput(kept);
            // The block ends right after the sync, so the object below starts from the file and
            // not from anything the first one still holds.
            first.sync();
        }
        EXPECT_EQ(ProgramSettings(otherFile).soundOutput(), kept);
    }
    {
        ProgramSettings first(file);
        EXPECT_EQ(first.soundOutput(), SoundOutputSetting{}) << "the first run: the built-in synthesizer";
        EXPECT_TRUE(first.windowGeometry().isEmpty());
        first.setSoundOutput(setting);
        // The length is given because these are raw bytes: two control bytes and eight letters
        // make 10. They have to come back unchanged from a text file.
        first.setWindowGeometry(QByteArray("\x01\x02geometry", 10));
        first.setFolder("songs", "/home/me/songs");
        first.sync();
    }
    ProgramSettings next(file);
    EXPECT_EQ(next.soundOutput(), setting);
    EXPECT_EQ(next.windowGeometry(), QByteArray("\x01\x02geometry", 10));
    EXPECT_EQ(next.folder("songs"), "/home/me/songs");
    // A folder that was never set reads as empty and does not fall back to another one's.
    EXPECT_EQ(next.folder("midi-export"), "");
}

// A settings file far larger than any this program writes is neither read
// (QSettings would hold it several times over) nor written over.
TEST(ProgramSettings, AFileFarLargerThanAnySettings_IsLeftAsItIs)
{
    ScratchDirectory dir;
    const std::filesystem::path file = dir / "Stochord.conf";
    writeBytes(file, "[sound]\noutput=midi-port\ndestination=jack:receiver:input\n");
    // The valid lines stay at the head of the file, so the default setting expected below proves
    // that the size alone kept them from being read.
    std::filesystem::resize_file(file, 100u << 20); // sparse: costs the disk nothing
    // Taken after the resize, which changes the time itself.
    const auto written = std::filesystem::last_write_time(file);
    {
        ProgramSettings settings(file.string());
        EXPECT_NE(settings.problem().find("The settings file " + file.string() + " is larger than 1 MB"),
                  std::string::npos)
            << settings.problem();
        EXPECT_EQ(settings.soundOutput(), SoundOutputSetting{}) << "nothing of it is read";
        SoundOutputSetting setting;
        setting.kind = SoundOutputSetting::Kind::MidiPort;
        // Changes are accepted without an error but go nowhere: after the sync the folder still
        // reads as empty. The block then closes the object before the file is compared, so a write
        // on destruction would show too.
        settings.setSoundOutput(setting);
        settings.setFolder("songs", "/home/me/songs");
        settings.sync();
        EXPECT_EQ(settings.folder("songs"), "");
    }
    EXPECT_EQ(std::filesystem::file_size(file), 100u << 20);
    EXPECT_EQ(std::filesystem::last_write_time(file), written);

    // The limit itself is still allowed: a file of exactly kMaxFileBytes gives no problem.
    std::filesystem::resize_file(file, ProgramSettings::kMaxFileBytes);
    EXPECT_TRUE(ProgramSettings(file.string()).problem().empty()) << "up to the bound it is read";
}

} // namespace
} // namespace stochord::test
