#pragma once

#include "dialogs/TRandomTrackDialog.h"
#include "model/SongState.h"
#include "resources/CommandIds.h"
#include "tests/support/GuiTest.h"

#include <string>
#include <vector>

namespace stochord::test {

// Dialog 402 on a scratch track that passes every check (measures 1..4, one
// rhythm, one key), run through the scripted driver.
class RandomDialogTest : public GuiTest {
protected:
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;

    RandomDialogTest()
    {
        songState() = SongState{};
        songState().mode = SongMode::ModeRandom;
        Track& track = songState().ScratchTrack;
        track.startMeasure = 1;
        track.endMeasure = 4;
        track.rhythmTable.add({WeightEntry::kFromNone, 2, 10});
        track.noteTable.add({WeightEntry::kFromNone, 0, 20});
    }

    Track& scratch() { return songState().ScratchTrack; }

    // Opens dialog 402, runs `action` in it and answers the listed message
    // boxes, in order, while it is open. Returns the dialog's result.
    int run(ScriptedDriver::DialogAction action, const std::vector<std::string>& boxes = {})
    {
        driver.ExpectDialog(DLG_RANDOM_TRACK, std::move(action));
        for (const std::string& text : boxes) {
            driver.ExpectMessageBox(text);
        }
        TRandomTrackDialog dialog(nullptr);
        return dialog.Execute();
    }

    // Presses OK (which must fail its checks) and then Cancel.
    static ScriptedDriver::DialogAction okRefusedThenCancel(ScriptedDriver::DialogAction before = {})
    {
        return [before](DialogProbe& probe) {
            if (before) {
                before(probe);
            }
            probe.Click(kOk);
            EXPECT_TRUE(probe.IsOpen()) << "OK closed the dialog although a check failed";
            probe.Click(kCancel);
        };
    }

    std::vector<Interaction> boxes() const { return driver.Recorded(InteractionKind::MessageBox); }
};

inline constexpr int kKeyField0 = 840;

} // namespace stochord::test
