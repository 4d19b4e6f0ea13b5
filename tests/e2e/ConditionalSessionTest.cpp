// A person builds a conditional song in the real main window, clicking key
// boxes to write transition rows, and generates it: the MIDI file follows
// the transitions.
#include "tests/e2e/SessionFixture.h"

#include "generator/SongWriter.h"
#include "model/WeightEntry.h"
#include "resources/CommandIds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace stochord::test {
namespace {

using namespace ids;

class ConditionalSessionTest : public SessionTest {
protected:
    // Clicks the box of `from` in dialog 406 and confirms its Note Edit with
    // these weights of the keys that may follow it.
    void writeRow(DialogProbe& settings, int from, std::vector<std::pair<int, const char*>> next,
                  const std::string& keyName)
    {
        open(settings, key(from), DLG_NOTE_EDIT, [next, keyName](DialogProbe& noteEdit) {
            EXPECT_EQ(noteEdit.Caption(), "Set Conditional Probabilities from " + keyName);
            for (const auto& [to, weight] : next) {
                noteEdit.Type(key(to), weight);
            }
            noteEdit.Click(kOk);
        });
        EXPECT_EQ(settings.Check(key(from)), 1);
    }
};

// MIDI keys of C, E and G at the default octave (NoteIndex k sounds as k + 36).
constexpr int kC = 36;
constexpr int kE = 40;
constexpr int kG = 43;

TEST_F(ConditionalSessionTest, KeyRowsAndRhythmGrid_MakeAChainThatTheMidiFileFollows)
{
    // given
    TStochordWindow& mainWindow = start();

    // when: Edit > Conditional Probabilities; one track of two measures with
    // the rows C -> E or G, E -> G, G -> C and quarters and eighths that alternate
    inTrackView(Qt::Key_P, [this](DialogProbe& trackView) {
        EXPECT_EQ(trackView.Caption(), "Track View for Conditional Probabilities");
        open(trackView, kAdd, DLG_CONDITIONAL_TRACK, [this](DialogProbe& settings) {
            EXPECT_EQ(settings.Caption(), "Edit Track Settings - Conditional Probabilities");
            EXPECT_FALSE(settings.IsEnabled(kToggle));
            settings.Type(kDescription, "Chain");
            settings.Type(kStart, "1");
            settings.Type(kEnd, "2");
            writeRow(settings, 0, {{4, "10"}, {7, "5"}}, "C3");
            EXPECT_EQ(settings.Check(key(4)), 1) << "the keys a row leads to are checked";
            writeRow(settings, 4, {{7, "10"}}, "E3");
            writeRow(settings, 7, {{0, "10"}}, "G3");
            open(settings, kRhythm, DLG_CONDITIONAL_RHYTHM, [](DialogProbe& rhythm) {
                EXPECT_EQ(rhythm.Caption(), "Conditional Rhythm Assignments");
                rhythm.Type(rhythmField(2, 2), "5");
                rhythm.Type(rhythmField(2, 3), "5");
                rhythm.Type(rhythmField(3, 2), "5");
                rhythm.Click(kOk);
            });
            settings.Click(kOk);
        });
        ASSERT_EQ(trackLines(trackView).size(), 1u);
        generate(trackView, "chain");
        trackView.Click(kOk);
    });

    // then: the tables hold what was entered, in table order
    ASSERT_EQ(song().tracks.count(), 1u);
    const Track& chain = song().tracks.at(0);
    EXPECT_EQ(chain.noteTable.entries(),
              (std::vector<WeightEntry>{{0, 4, 10}, {0, 7, 5}, {4, 7, 10}, {7, 0, 10}}));
    EXPECT_EQ(chain.rhythmTable.entries(), (std::vector<WeightEntry>{{2, 2, 5}, {2, 3, 5}, {3, 2, 5}}));
    EXPECT_EQ(song().mode, SongMode::ModeConditional);
    EXPECT_EQ(menu(), (SongMenu{false, true, false, true}));
    EXPECT_EQ(mainWindow.GetCaption(), "Stochord");

    // and the kept file is the first Generate of this song (nothing drew before it)
    EXPECT_EQ(readBytes(exportPath("chain.mid")), firstGenerateMidi(song(), 0));

    // and, read back by mido, every step of the melody and of the lengths is a transition entered
    const MidiFileSeen seen = readWithMido(exportPath("chain.mid"));
    ASSERT_EQ(seen.error, "");
    ASSERT_EQ(seen.tracks.size(), 2u);
    const std::vector<MidiNote>& notes = seen.tracks[1].notes;
    ASSERT_GE(notes.size(), 6u) << "two measures of quarters and eighths";
    const std::set<std::pair<int, int>> keySteps = {{kC, kE}, {kC, kG}, {kE, kG}, {kG, kC}};
    const std::set<std::pair<int, int>> lengthSteps = {{120, 120}, {120, 60}, {60, 120}};
    unsigned tick = 0;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        EXPECT_EQ(notes[i].tick, tick) << "notes follow each other without rests";
        tick += static_cast<unsigned>(notes[i].length);
        if (i > 0) {
            EXPECT_TRUE(keySteps.count({notes[i - 1].key, notes[i].key}))
                << notes[i - 1].key << " -> " << notes[i].key;
            EXPECT_TRUE(lengthSteps.count({notes[i - 1].length, notes[i].length}))
                << notes[i - 1].length << " -> " << notes[i].length;
        }
    }
    EXPECT_LT(notes.back().tick, 960u) << "the last note starts within measure 2";
    EXPECT_GE(tick, 960u) << "the notes fill both measures";
}

} // namespace
} // namespace stochord::test
