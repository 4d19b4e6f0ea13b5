#pragma once

#include "dialogs/TTrackViewDialog.h"
#include "model/SongState.h"
#include "platform/TListBox.h"
#include "platform/TWindow.h"
#include "resources/CommandIds.h"
#include "resources/MenuTemplate.h"
#include "tests/support/GuiTest.h"
#include "tests/support/core/TrackBuilder.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace stochord::test {

// The Track View with the settings dialog replaced by a function of the
// scratch track: it sees what Add or Edit loaded and answers 1 (OK) or 2.
class ScriptedTrackView : public TTrackViewDialog {
public:
    using Settings = std::function<int(Track& scratch)>;

    ScriptedTrackView(TWindow* parent, Settings settings, GenerateHandler generate = {})
        : TTrackViewDialog(parent, DLG_TRACK_VIEW, std::move(generate)), settings_(std::move(settings))
    {
    }

    std::vector<Track> SettingsRuns; // the scratch track as each run began

protected:
    int RunSettingsDialog() override
    {
        SettingsRuns.push_back(songState().ScratchTrack);
        return settings_ ? settings_(songState().ScratchTrack) : 2;
    }

private:
    Settings settings_;
};

// A main window with the program's menu as the Track View's parent, and a
// fresh song in the random mode.
class TrackViewTest : public GuiTest {
protected:
    static constexpr int kOk = 1;
    static constexpr int kList = TTrackViewDialog::kTrackListId;
    static constexpr int kEdit = TTrackViewDialog::kEditId;
    static constexpr int kAdd = TTrackViewDialog::kAddId;
    static constexpr int kDelete = TTrackViewDialog::kDeleteId;
    static constexpr int kGenerate = TTrackViewDialog::kGenerateId;
    static constexpr int kHelp = 998;

    TrackViewTest()
    {
        songState() = SongState{};
        songState().mode = SongMode::ModeRandom;
        mainWindow.AssignMenu(res::mainMenuTemplate());
    }

    static void givenSong(std::initializer_list<Track> tracks)
    {
        for (const Track& t : tracks) {
            songState().tracks.insert(t);
        }
    }

    struct Box {
        std::string text;
        MbResult answer = MbResult::Ok;
    };

    // Opens the Track View over the main window, runs `action` in it and
    // answers the listed message boxes, in order, while it is open.
    int run(ScriptedDriver::DialogAction action, const std::vector<Box>& answers = {})
    {
        driver.ExpectDialog(DLG_TRACK_VIEW, std::move(action));
        for (const Box& box : answers) {
            driver.ExpectMessageBox(box.text, box.answer);
        }
        ScriptedTrackView dialog(&mainWindow, settings, generate);
        const int result = dialog.Execute();
        settingsRuns = dialog.SettingsRuns;
        return result;
    }

    static std::vector<std::string> lines(const DialogProbe& probe)
    {
        std::vector<std::string> texts;
        const TListBox* list = probe.Control<TListBox>(kList);
        for (int i = 0; i < list->GetCount(); ++i) {
            texts.push_back(list->GetString(i));
        }
        return texts;
    }

    // Start and end measures of the song's tracks, in table order.
    static std::vector<std::pair<int, int>> measures()
    {
        std::vector<std::pair<int, int>> result;
        for (const Track& t : songState().tracks.tracks()) {
            result.emplace_back(t.startMeasure, t.endMeasure);
        }
        return result;
    }

    bool menuEnabled(int command) const { return mainWindow.IsMenuItemEnabled(command); }

    std::vector<Interaction> boxes() const { return driver.Recorded(InteractionKind::MessageBox); }

    // What the settings dialog does; by default it accepts the track as loaded.
    ScriptedTrackView::Settings settings = [](Track&) { return 1; };
    // What Generate does; by default nothing.
    TTrackViewDialog::GenerateHandler generate;
    std::vector<Track> settingsRuns;
    TWindow mainWindow{nullptr, "Stochord"};
};

} // namespace stochord::test
