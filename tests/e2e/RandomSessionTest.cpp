// A person builds a random-mode song from nothing in the real main window,
// generates and keeps it as MIDI, saves it, starts anew and opens it again.
#include "tests/e2e/SessionFixture.h"

#include "generator/SongWriter.h"
#include "model/WeightEntry.h"
#include "resources/CommandIds.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace stochord::test {
namespace {

using namespace ids;

class RandomSessionTest : public SessionTest {};

// In the random track dialog: the melody of measures 1..4 on C, E and G, in
// quarters and eighths whose weights the Uniform preset redraws.
void writeMelody(DialogProbe& settings)
{
    EXPECT_EQ(settings.Caption(), "Edit Track Settings - Random Probabilities");
    settings.Type(kDescription, "Melody");
    settings.Type(kStart, "1");
    settings.Type(kEnd, "4");
    settings.Type(key(0), "30");
    settings.Type(key(4), "20");
    settings.Type(key(7), "50");
}

void setRhythmsWithUniform(DialogProbe& rhythm)
{
    rhythm.DragThumb(rhythmBar(2), 40);
    rhythm.DragThumb(rhythmBar(3), 20);
    rhythm.Click(kUniform);
    // The first preset after start-up reseeds with 346 and then draws 21517
    // and 24031, one per non-zero bar.
    EXPECT_EQ(rhythm.Position(rhythmBar(2)), 35);
    EXPECT_EQ(rhythm.Position(rhythmBar(3)), 74);
    EXPECT_EQ(rhythm.Text(rhythmDisplay(2)), "35");
    EXPECT_EQ(rhythm.Position(rhythmBar(0)), 0);
    rhythm.Click(kOk);
}

// The random source as the session left it just before Generate: the one
// preset press reseeded it with its own next value and drew once per
// non-zero bar; typing, Toggle and the dialogs draw nothing.
RandomSource randomAfterThePreset()
{
    RandomSource random;
    random.Seed(random.Next());
    random.Next();
    random.Next();
    return random;
}

TEST_F(RandomSessionTest, SongBuiltFromNothing_IsGeneratedExportedSavedAndOpenedAgain)
{
    // given: the program has just started
    TStochordWindow& mainWindow = start();
    ASSERT_EQ(menu(), (SongMenu{false, false, true, true}));

    // when: Edit > Random Probabilities; a melody track, then a drum track based on it
    inTrackView(Qt::Key_R, [this](DialogProbe& trackView) {
        EXPECT_EQ(trackView.Caption(), "Track View for Random Probabilities");
        open(trackView, kAdd, DLG_RANDOM_TRACK, [this](DialogProbe& settings) {
            writeMelody(settings);
            open(settings, kRhythm, DLG_RHYTHM, setRhythmsWithUniform);
            settings.Click(kOk);
        });
        ASSERT_EQ(trackLines(trackView).size(), 1u);
        EXPECT_EQ(trackView.Selected(kTrackList), 0);

        driver.ExpectMessageBox("Use Selected Track as a\nBase For the New Track?", MbResult::Yes);
        open(trackView, kAdd, DLG_RANDOM_TRACK, [](DialogProbe& settings) {
            EXPECT_EQ(settings.Text(kDescription), "Melody") << "based on the selected track";
            EXPECT_EQ(settings.Text(key(7)), "50");
            settings.Type(kDescription, "Drums");
            settings.Select(kChannel, 9);
            EXPECT_EQ(settings.Selected(kPatch), 128) << "channel 10 selects the drum entry";
            settings.Click(kToggle);
            EXPECT_EQ(settings.Text(key(48)), "50");
            settings.Click(kOk);
        });
        const auto lines = trackLines(trackView);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_NE(lines[1].find("10    Drums"), std::string::npos) << lines[1];

        generate(trackView, "session");
        EXPECT_TRUE(temporaryFiles().empty()) << "Generate deletes its temporary file";
        trackView.Click(kOk);
    });

    // then: the song as built, changed and untitled
    ASSERT_EQ(song().tracks.count(), 2u);
    const SongState built = song();
    const Track& melody = built.tracks.at(0);
    const Track& drums = built.tracks.at(1);
    EXPECT_EQ(melody.descriptionText(), "Melody");
    EXPECT_EQ(melody.noteTable.entries(),
              (std::vector<WeightEntry>{{255, 0, 30}, {255, 4, 20}, {255, 7, 50}}));
    EXPECT_EQ(melody.rhythmTable.entries(), (std::vector<WeightEntry>{{255, 2, 35}, {255, 3, 74}}));
    EXPECT_EQ(drums.descriptionText(), "Drums");
    EXPECT_EQ(drums.channel, 10);
    EXPECT_EQ(drums.patch, 128);
    EXPECT_EQ(drums.noteTable.count(), 49u);
    EXPECT_EQ(drums.rhythmTable, melody.rhythmTable);
    EXPECT_EQ(built.mode, SongMode::ModeRandom);
    EXPECT_TRUE(built.modified);
    EXPECT_EQ(mainWindow.GetCaption(), "Stochord");
    EXPECT_EQ(menu(), (SongMenu{false, true, true, false}));

    // and the kept MIDI file is the generator's, after the draws the session made
    std::ostringstream expected;
    RandomSource random = randomAfterThePreset();
    random.Next(); // the temporary file's name
    ASSERT_TRUE(writeSongMidi(built, random, expected));
    EXPECT_EQ(readBytes(exportPath("session.mid")), expected.str());
    EXPECT_EQ(sequencer->calls().size(), 4u) << "open, play, stop, close";
    const MidiFileSeen seen = readWithMido(exportPath("session.mid"));
    ASSERT_EQ(seen.error, "");
    ASSERT_EQ(seen.tracks.size(), 3u);
    EXPECT_EQ(seen.tracks[1].name, "Melody");
    EXPECT_EQ(seen.tracks[1].channel, 1);
    EXPECT_EQ(seen.tracks[2].name, "Drums");
    EXPECT_EQ(seen.tracks[2].channel, 10);
    EXPECT_EQ(seen.tracks[2].program, 0) << "the drum entry plays the standard kit";
    ASSERT_FALSE(seen.tracks[1].notes.empty());
    for (const MidiNote& note : seen.tracks[1].notes) {
        EXPECT_TRUE(note.key == 36 || note.key == 40 || note.key == 43) << note.key; // C, E, G at octave 0
        EXPECT_TRUE(note.length == 120 || note.length == 60) << note.length;
    }

    // when: Save As "first", New, Open "first.skd"
    driver.ExpectFileDialog(FileDialogKind::SaveAs, songPath("first").string());
    press(Qt::Key_A);
    const std::string savedCaption = "Stochord - [" + songPath("first.skd").string() + "]";
    EXPECT_EQ(mainWindow.GetCaption(), savedCaption);
    EXPECT_FALSE(song().modified);
    EXPECT_EQ(menu(), (SongMenu{true, true, true, false}));

    press(Qt::Key_N); // unchanged: no question
    EXPECT_TRUE(song().tracks.empty());
    EXPECT_EQ(song().mode, SongMode::ModeNone);
    EXPECT_EQ(mainWindow.GetCaption(), "Stochord");
    EXPECT_EQ(menu(), (SongMenu{false, false, true, true}));

    driver.ExpectFileDialog(FileDialogKind::Open, songPath("first.skd").string());
    press(Qt::Key_O);

    // then: the same song is back
    EXPECT_TRUE(song().tracks == built.tracks);
    EXPECT_EQ(song().mode, SongMode::ModeRandom);
    EXPECT_FALSE(song().modified);
    EXPECT_EQ(mainWindow.GetCaption(), savedCaption);
    EXPECT_EQ(menu(), (SongMenu{true, true, true, false}));
    EXPECT_EQ(driver.Recorded(InteractionKind::MessageBox).size(), 2u)
        << "the base and export questions only";
}

} // namespace
} // namespace stochord::test
