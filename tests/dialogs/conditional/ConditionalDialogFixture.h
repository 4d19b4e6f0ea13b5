#pragma once

#include "dialogs/TConditionalTrackDialog.h"
#include "model/SongState.h"
#include "resources/CommandIds.h"
#include "tests/support/GuiTest.h"

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace stochord {
inline void PrintTo(const WeightEntry& entry, std::ostream* out)
{
    *out << "(" << int{entry.from} << "->" << int{entry.to} << ", " << int{entry.weight} << ")";
}
} // namespace stochord

namespace stochord::test {

inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kHelp = 998;
inline constexpr int kRhythm = 251;
inline constexpr int kToggle = 267;
inline constexpr int kStart = 300;
inline constexpr int kFirstOctave = 500;

// Key box (dialog 406) or key field (dialog 408) of key k.
constexpr int key(int k)
{
    return 840 + k;
}

inline const std::string kCaption406 = "Edit Track Settings - Conditional Probabilities";
inline const std::string kNoNotes = "* No Notes Assigned.\n";
inline const std::string kNoRhythms = "* No Rhythm's Assigned!\n\n";
inline const std::string kInvalidNote = "* Invalid Note Prob!\n\n";
inline const std::string kStartInvalid = "* Start Measure Is Invalid.\n  Must be between 1 and 999.\n";
inline const std::string kNoNoteProbs = "* No Note Probs Assigned.\n";

// Dialog 406 in a conditional song on a scratch track whose settings and
// rhythms pass every check; each test brings its own note rows.
class ConditionalDialogTest : public GuiTest {
protected:
    ConditionalDialogTest()
    {
        songState() = SongState{};
        songState().mode = SongMode::ModeConditional;
        Track& track = songState().ScratchTrack;
        track.startMeasure = 1;
        track.endMeasure = 4;
        track.rhythmTable.add({2, 2, 10});
    }

    Track& scratch() { return songState().ScratchTrack; }

    void givenNotes(std::initializer_list<WeightEntry> entries)
    {
        scratch().noteTable.clear();
        for (const WeightEntry& entry : entries) {
            scratch().noteTable.add(entry);
        }
    }

    std::vector<WeightEntry> notes() const { return songState().ScratchTrack.noteTable.entries(); }

    // Scripts dialog 406; the steps of what its action opens are queued after this.
    void expect406(ScriptedDriver::DialogAction action)
    {
        driver.ExpectDialog(DLG_CONDITIONAL_TRACK, std::move(action));
    }

    // Opens dialog 406 on the script queued so far; returns its result.
    static int execute406()
    {
        TConditionalTrackDialog dialog(nullptr);
        return dialog.Execute();
    }

    // Opens dialog 406 and runs `action` in it, which opens nothing else.
    int run(ScriptedDriver::DialogAction action)
    {
        expect406(std::move(action));
        return execute406();
    }

    // The keys whose boxes are checked in a running dialog 406.
    static std::vector<int> checkedKeys(const DialogProbe& probe)
    {
        std::vector<int> keys;
        for (int k = 0; k < 49; ++k) {
            if (probe.Check(key(k)) != 0) {
                keys.push_back(k);
            }
        }
        return keys;
    }

    std::vector<Interaction> boxes() const { return driver.Recorded(InteractionKind::MessageBox); }
};

} // namespace stochord::test
