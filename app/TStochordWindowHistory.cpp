// The main window's Undo and Redo: the song's history, its two Edit items,
// and the steps of the Track View opened over the window.
#include "app/SongView.h"
#include "app/TStochordWindow.h"
#include "app/TakeNavigator.h"

#include "dialogs/SongMenuItems.h"
#include "model/SongState.h"
#include "resources/CommandIds.h"
#include "songfile/SongMenuState.h"

#include <optional>

namespace stochord {

// Moves the song through its recorded steps and keeps the window in line with it. The menu
// commands and the Track View's callbacks both end in StepBack and StepForward, which change
// songState() in place, put back the kept tracks stored with the step, and then refresh the menus,
// the view and the take bar. StartHistory begins anew from the song as it stands, so it has to run
// after a new song is in place.
void TStochordWindow::CmUndo()
{
    (void)StepBack(false);
}

void TStochordWindow::CmRedo()
{
    (void)StepForward(false);
}

void TStochordWindow::RecordStep(const std::string& what)
{
    if (history_.record(songState(), what))
        ShowHistory();
}

void TStochordWindow::StartHistory()
{
    history_.reset(songState());
    ShowHistory();
}

void TStochordWindow::MarkSaved()
{
    history_.markSaved();
}

bool TStochordWindow::StepBack(bool keepMode)
{
    const SongSnapshot* target = history_.undoTarget();
    // With keepMode, a step that would change the song's mode is refused and nothing moves.
    if (target == nullptr || (keepMode && target->mode != songState().mode))
        return false;
    // Copied before the move, because undo shifts the position that undoKept() answers for.
    const std::optional<KeptChange> kept =
        history_.undoKept() ? std::optional(*history_.undoKept()) : std::nullopt;
    history_.undo(songState());
    if (kept)
        PutKept(kept->before);
    applySongMenu(this, songMenuFor(songState(), SongMenuMoment::HistoryMoved));
    ShowHistory();
    view_->SongChanged();
    ShowTakeState();
    return true;
}

bool TStochordWindow::StepForward(bool keepMode)
{
    const SongSnapshot* target = history_.redoTarget();
    if (target == nullptr || (keepMode && target->mode != songState().mode))
        return false;
    const std::optional<KeptChange> kept =
        history_.redoKept() ? std::optional(*history_.redoKept()) : std::nullopt;
    history_.redo(songState());
    // Redo restores the set after the change, undo the one before it: for "Keep Track 2" with
    // track 1 already kept, indices {0, 1} against {0}.
    if (kept)
        PutKept(kept->after);
    applySongMenu(this, songMenuFor(songState(), SongMenuMoment::HistoryMoved));
    ShowHistory();
    view_->SongChanged();
    ShowTakeState();
    return true;
}

void TStochordWindow::PutKept(const std::vector<std::size_t>& tracks)
{
    // Replaces the whole set directly in the navigator, without KeepTrack, which would record a
    // new step in the middle of an undo.
    navigator_->ReleaseAll();
    for (const std::size_t track : tracks)
        navigator_->SetKept(track, true);
}

void TStochordWindow::ShowHistory()
{
    const HistoryMenuState items = historyMenuFor(history_);
    SetMenuItemText(CM_UNDO, items.undoText);
    EnableMenuItem(CM_UNDO, items.undo);
    SetMenuItemText(CM_REDO, items.redoText);
    EnableMenuItem(CM_REDO, items.redo);
}

// The callbacks hold this window's pointer, so the window must outlive the returned object.
TrackViewHistory TStochordWindow::TrackViewSteps()
{
    TrackViewHistory steps;
    steps.stepEnded = [this](const std::string& what) { RecordStep(what); };
    steps.modeReleased = [this] {
        history_.amendMode(songState());
        ShowHistory();
    };
    // The Track View was opened for its mode: a step back past the mode's
    // choice is for the main window, once the Track View is closed.
    steps.undo = [this] { return StepBack(true); };
    steps.redo = [this] { return StepForward(true); };
    return steps;
}

} // namespace stochord
