// Song files named on the command line, holding values that only a file can
// bring: the program opens them, its dialogs show them and close again, and
// Generate still writes a MIDI file that a strict reader accepts.
#include "tests/e2e/SessionFixture.h"

#include "resources/CommandIds.h"
#include "songfile/SongFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stochord::test {
namespace {

using namespace ids;

Track trackOf(const char* description, int start, int end)
{
    Track track;
    track.setDescription(description);
    track.startMeasure = static_cast<std::uint16_t>(start);
    track.endMeasure = static_cast<std::uint16_t>(end);
    return track;
}

// Channel 0, patch 200, tempo 5, volume 200, denominator 3 and octave 7, with
// key 60 and length code 9 beside ordinary entries.
SongState oddSettings()
{
    SongState song;
    song.mode = SongMode::ModeRandom;
    Track track = trackOf("Odd settings", 1, 2);
    track.channel = 0;
    track.patch = 200;
    track.tempo = 5;
    track.volume = 200;
    track.timeSigDenominator = 3;
    track.octave = 7;
    track.noteTable.add({255, 60, 50});
    track.noteTable.add({255, 5, 40});
    track.rhythmTable.add({255, 9, 30});
    track.rhythmTable.add({255, 2, 10});
    song.tracks.insert(track);
    return song;
}

// Rows from and to key 60 among ordinary rows; a length row from code 9.
SongState oddRows()
{
    SongState song;
    song.mode = SongMode::ModeConditional;
    Track track = trackOf("Odd rows", 1, 2);
    for (const WeightEntry entry :
         {WeightEntry{2, 4, 10}, WeightEntry{2, 60, 10}, WeightEntry{4, 2, 10}, WeightEntry{60, 2, 10}}) {
        track.noteTable.add(entry);
    }
    track.rhythmTable.add({2, 2, 9});
    track.rhythmTable.add({9, 2, 5});
    song.tracks.insert(track);
    return song;
}

// A track starting at measure 0 sorts first and hides the list's lines.
SongState startMeasureZero()
{
    SongState song;
    song.mode = SongMode::ModeRandom;
    for (Track track : {trackOf("From zero", 0, 3), trackOf("Plain", 1, 2)}) {
        track.noteTable.add({255, 0, 10});
        track.rhythmTable.add({255, 2, 10});
        song.tracks.insert(track);
    }
    return song;
}

class OddSongFileTest : public SessionTest {
protected:
    // A song file and what the person does with it in the Track View.
    struct OddFile {
        const char* name;
        SongState song;
        void (OddSongFileTest::*look)(DialogProbe& trackView);
    };

public:
    void lookAtOddSettings(DialogProbe& trackView)
    {
        trackView.Select(kTrackList, 0);
        open(trackView, kEdit, DLG_RANDOM_TRACK, [this](DialogProbe& settings) {
            EXPECT_EQ(settings.Text(kTempoDisplay), "005") << "the tempo display shows the stored number";
            EXPECT_EQ(settings.Text(kVolumeDisplay), "200") << "the volume display shows the stored number";
            EXPECT_EQ(settings.Selected(kPatch), -1);
            EXPECT_EQ(settings.Selected(kChannel), -1);
            EXPECT_EQ(settings.Text(key(5)), "40");
            open(settings, kRhythm, DLG_RHYTHM, ScriptedDriver::pressOk());
            settings.Screenshot("e2e-odd-settings-402");
            settings.Click(kCancel);
        });
    }

    void lookAtOddRows(DialogProbe& trackView)
    {
        trackView.Select(kTrackList, 0);
        open(trackView, kEdit, DLG_CONDITIONAL_TRACK, [this](DialogProbe& settings) {
            EXPECT_EQ(settings.Check(key(2)), 1);
            EXPECT_EQ(settings.Check(key(4)), 1);
            // Key 2's row leads to 4 and to 60, which has no field: confirm it as shown.
            open(settings, key(2), DLG_NOTE_EDIT, [](DialogProbe& noteEdit) {
                EXPECT_EQ(noteEdit.Text(key(4)), "10");
                noteEdit.Click(kOk);
            });
            open(settings, kRhythm, DLG_CONDITIONAL_RHYTHM, [](DialogProbe& rhythm) {
                EXPECT_EQ(rhythm.Text(rhythmField(2, 2)), " 9");
                rhythm.Click(kOk);
            });
            settings.Click(kCancel);
        });
    }

    void lookAtStartMeasureZero(DialogProbe& trackView)
    {
        EXPECT_TRUE(trackLines(trackView).empty()) << "the track of measure 0 sorts first and ends the list";
        driver.ExpectMessageBox("You Must Select a Track First.");
        trackView.Click(kEdit);
    }
};

TEST_F(OddSongFileTest, OpenedFromTheCommandLine_DialogsCopeAndGenerateWritesASoundFile)
{
    const std::vector<OddFile> files = {
        {"odd-settings", oddSettings(), &OddSongFileTest::lookAtOddSettings},
        {"odd-rows", oddRows(), &OddSongFileTest::lookAtOddRows},
        {"start-measure-zero", startMeasureZero(), &OddSongFileTest::lookAtStartMeasureZero},
    };
    for (const OddFile& file : files) {
        SCOPED_TRACE(file.name);
        // given: the file on disk, named on the command line
        const std::string path = songPath(std::string(file.name) + ".skd").string();
        ASSERT_EQ(writeSongFile(path, file.song), SongWriteResult::Ok);
        songState() = SongState{};
        driver.ForgetRecord();

        // when
        TStochordWindow& mainWindow = start(path);
        const bool conditional = file.song.mode == SongMode::ModeConditional;
        inTrackView(conditional ? Qt::Key_P : Qt::Key_R, [&](DialogProbe& trackView) {
            (this->*file.look)(trackView);
            generate(trackView, file.name);
            trackView.Click(kOk);
        });

        // then: the song as the file holds it, and a MIDI file mido reads strictly
        EXPECT_EQ(mainWindow.GetCaption(), "Stochord - [" + path + "]");
        EXPECT_TRUE(song().tracks == file.song.tracks) << "looking and cancelling changes nothing";
        EXPECT_FALSE(song().modified);
        const MidiFileSeen seen = readWithMido(exportPath(std::string(file.name) + ".mid"));
        EXPECT_EQ(seen.error, "");
        EXPECT_EQ(seen.type, 1);
        EXPECT_EQ(seen.tracks.size(), file.song.tracks.count() + 1);
        EXPECT_TRUE(temporaryFiles().empty());
        driver.Verify();
    }
}

TEST_F(OddSongFileTest, OddSettingsConfirmedWithOk_AreStoredAsTheDialogHasThem_AndGenerateStaysSound)
{
    // given
    const std::string path = songPath("odd-settings.skd").string();
    ASSERT_EQ(writeSongFile(path, oddSettings()), SongWriteResult::Ok);
    start(path);

    // when: Edit, OK at once, Generate
    inTrackView(Qt::Key_R, [this](DialogProbe& trackView) {
        trackView.Select(kTrackList, 0);
        open(trackView, kEdit, DLG_RANDOM_TRACK, ScriptedDriver::pressOk());
        generate(trackView, "confirmed");
        trackView.Click(kOk);
    });

    // then: the keyboard keeps only its own keys; the MIDI file is sound
    ASSERT_EQ(song().tracks.count(), 1u);
    EXPECT_EQ(song().tracks.at(0).noteTable.entries(), (std::vector<WeightEntry>{{255, 5, 40}}));
    EXPECT_TRUE(song().modified);
    const MidiFileSeen seen = readWithMido(exportPath("confirmed.mid"));
    EXPECT_EQ(seen.error, "");
    ASSERT_EQ(seen.tracks.size(), 2u);
    EXPECT_FALSE(seen.tracks[1].notes.empty());
}

} // namespace
} // namespace stochord::test
