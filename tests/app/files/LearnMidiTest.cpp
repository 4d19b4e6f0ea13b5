// File, Learn from MIDI File: asks the modified-song question first, then
// replaces the song with the one learned, untitled and modified; a file that
// cannot be learned from is reported and leaves the song as it was.
#include "tests/app/files/FileCommandsFixture.h"

#include "app/FileCommandMessages.h"
#include "tests/midi/SmfBytes.h"
#include "tests/support/core/FileBytes.h"

using namespace stochord;
using stochord::test::FileCommandsTest;
using stochord::test::InteractionKind;
using stochord::test::SongMenu;

namespace {

const std::string kQuestion(kQuerySaveText);

// One track named `name` of keys 60 62 64 60 as quarter notes, and a key
// outside every octave's 49 keys when `withStrayKey`.
std::string tuneFile(const std::string& name, bool withStrayKey = false)
{
    using test::bytes;
    // A track-name event: delta time 0, FF 03, the length, then the text. The length is written as
    // one byte, which holds only for names shorter than 128 characters.
    std::string events = bytes({0, 0xFF, 0x03, static_cast<int>(name.size())}) + name;
    // 0x90 is sent once and stays in force as running status. Each note is then delta 0, key,
    // velocity 90, followed 120 ticks later by the same key with velocity 0, which ends it.
    events += bytes(
        {0, 0x90, 60, 90, 120, 60, 0, 0, 62, 90, 120, 62, 0, 0, 64, 90, 120, 64, 0, 0, 60, 90, 120, 60, 0});
    // Key 2 lies far below the tune. It ends with an explicit 0x80 note-off, so both ways of
    // ending a note occur in this file.
    if (withStrayKey)
        events += bytes({0, 0x90, 2, 90, 120, 0x80, 2, 0});
    // The 120 in the header is the ticks per quarter note, which makes the 120-tick notes above
    // quarters. The end-of-track event belongs inside the chunk.
    return test::smfHeader(1, 1, 120) + test::trackChunk(events + test::endOfTrack());
}

} // namespace

class LearnMidiTest : public FileCommandsTest {
protected:
    void givenMidiFile(const std::string& name, const std::string& bytes)
    {
        test::writeBytes(pathOf(name), bytes);
    }
};

TEST_F(LearnMidiTest, ReplacesTheSongWithTheLearnedOneUntitledAndModified)
{
    // given: a named, saved random song, so nothing is asked first
    givenSongFile(pathOf("old.skd"), SongMode::ModeRandom, {"Old"});
    driver.ExpectFileDialog(FileDialogKind::Open, pathOf("old.skd"));
    window().CmOpen();
    givenMidiFile("tune.mid", tuneFile("Tune"));
    // Forgets the dialog of that Open, so the one dialog counted below is the one for learning.
    driver.ForgetRecord();
    driver.ExpectFileDialog(FileDialogKind::Open, pathOf("tune.mid"));

    // when: through the command the menu item sends
    window().CallCommandHandler(CM_LEARN_MIDI);

    // then
    const auto dialogs = driver.Recorded(InteractionKind::FileDialog);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].pattern, "*.MID");
    EXPECT_EQ(dialogs[0].caption, "Learn from MIDI File") << "named after what it does, not \"File Open\"";
    EXPECT_TRUE(driver.Recorded(InteractionKind::MessageBox).empty());
    EXPECT_EQ(song().mode, SongMode::ModeConditional);
    EXPECT_EQ(descriptionsInSong(), (std::vector<std::string>{"Tune"}));
    ASSERT_EQ(song().tracks.count(), 1u);
    // Four notes make three steps from one key to the next. The table holds keys less 36, so 60 62
    // 64 60 reads 24 26 28 24.
    EXPECT_EQ(song().tracks.at(0).noteTable.count(), 3u); // 24>26, 26>28, 28>24
    EXPECT_EQ(song().fileName, "");
    EXPECT_TRUE(song().modified);
    EXPECT_EQ(window().GetCaption(), "Stochord");
    // Save grayed (no name), Save As enabled, only the conditional Edit item.
    EXPECT_EQ(menu(), (SongMenu{false, true, false, true}));
    // The old file is untouched.
    EXPECT_EQ(descriptionsInFile(pathOf("old.skd")), (std::vector<std::string>{"Old"}));
}

TEST_F(LearnMidiTest, AsksTheModifiedSongQuestionFirst)
{
    givenMidiFile("tune.mid", tuneFile("Tune"));
    struct Case {
        const char* name;
        MbResult answer;
        bool learns;
    };
    const Case cases[] = {
        {"No drops the changes", MbResult::No, true},
        {"Cancel keeps the song", MbResult::Cancel, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again in each round, since the No case has replaced both tracks and mode.
        givenSong(SongMode::ModeRandom, {"Mine"}, /*modified=*/true);
        driver.ExpectMessageBox(kQuestion, c.answer);
        // After Cancel no file dialog is expected, so showing one would fail the round.
        if (c.learns)
            driver.ExpectFileDialog(FileDialogKind::Open, pathOf("tune.mid"));

        window().CmLearnMidi();

        driver.Verify();
        EXPECT_EQ(descriptionsInSong(), (std::vector<std::string>{c.learns ? "Tune" : "Mine"}));
        EXPECT_EQ(song().mode, c.learns ? SongMode::ModeConditional : SongMode::ModeRandom);
        // True for two reasons: a learned song starts out modified, and a cancelled one keeps its
        // changes.
        EXPECT_TRUE(song().modified);
        driver.ForgetRecord();
    }
}

TEST_F(LearnMidiTest, AFileThatCannotBeLearnedFromIsReportedAndChangesNothing)
{
    givenMidiFile("text.mid", "not music");
    // The header chunk takes 14 bytes and the track chunk's own header 8, so 30 bytes leave 8 of
    // track data: the complete track-name event for Tune and no note. The chunk still declares its
    // full length, which runs past the end of the file.
    givenMidiFile("cut.mid", tuneFile("Tune").substr(0, 30));
    givenMidiFile("empty-track.mid", test::smfHeader(1, 1, 120) + test::trackChunk(test::endOfTrack()));
    struct Case {
        std::string chosen;
        const char* message;
    };
    const Case cases[] = {
        {pathOf("text.mid"), "Not a MIDI file"},
        {pathOf("cut.mid"), "A chunk of the MIDI file is longer than the rest of the file"},
        {pathOf("empty-track.mid"), "The MIDI file holds no notes"},
        {pathOf("missing.mid"), "File cannot be opened: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        // given: a named conditional song with unsaved changes; No drops them
        givenNamed(pathOf("mine.skd"));
        // Comes after givenNamed so that Save is enabled from the name, as the menu snapshot then
        // records.
        givenSong(SongMode::ModeConditional, {"Bass", "Lead"}, /*modified=*/true);
        window().SetCaption("Stochord - [" + pathOf("mine.skd") + "]");
        const SongMenu before = menu();
        driver.ExpectMessageBox(kQuestion, MbResult::No);
        driver.ExpectFileDialog(FileDialogKind::Open, c.chosen);
        driver.ExpectMessageBox("Cannot learn a song from this file\n" + c.chosen + ": " + c.message);

        // when
        window().CmLearnMidi();

        // then
        driver.Verify();
        const auto boxes = driver.Recorded(InteractionKind::MessageBox);
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].caption, "Error!");
        EXPECT_EQ(boxes[1].icon, MbIcon::Exclamation);
        EXPECT_EQ(descriptionsInSong(), (std::vector<std::string>{"Bass", "Lead"}));
        EXPECT_EQ(song().mode, SongMode::ModeConditional);
        EXPECT_EQ(song().fileName, pathOf("mine.skd"));
        // Answering No lets the command go on but does not clear the flag when learning fails, so
        // the changes still count as unsaved.
        EXPECT_TRUE(song().modified);
        EXPECT_EQ(window().GetCaption(), "Stochord - [" + pathOf("mine.skd") + "]");
        EXPECT_EQ(menu(), before);
        driver.ForgetRecord();
    }
}

TEST_F(LearnMidiTest, CancellingTheFileDialogChangesNothing)
{
    givenSong(SongMode::ModeRandom, {"Mine"}, /*modified=*/false);
    // No file name stands for Cancel. The song is unmodified, so the dialog is the first thing
    // shown.
    driver.ExpectFileDialog(FileDialogKind::Open, std::nullopt);

    window().CmLearnMidi();

    driver.Verify();
    EXPECT_EQ(descriptionsInSong(), (std::vector<std::string>{"Mine"}));
    EXPECT_EQ(song().mode, SongMode::ModeRandom);
    EXPECT_FALSE(song().modified);
}

TEST_F(LearnMidiTest, SaysWhatWasLeftOut)
{
    givenMidiFile("stray.mid", tuneFile("Tune", /*withStrayKey=*/true));
    driver.ExpectFileDialog(FileDialogKind::Open, pathOf("stray.mid"));
    driver.ExpectMessageBox("Track 1 (Tune): 1 note outside the keys C3 to C7 left out");

    window().CmLearnMidi();

    driver.Verify();
    const auto boxes = driver.Recorded(InteractionKind::MessageBox);
    // A fresh song is unmodified, so the note about the left-out key is the only box.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Learn from MIDI File");
    EXPECT_EQ(boxes[0].icon, MbIcon::Information);
    EXPECT_EQ(descriptionsInSong(), (std::vector<std::string>{"Tune"}));
}
