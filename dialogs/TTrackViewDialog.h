#pragma once

#include "dialogs/TrackViewHistory.h"
#include "platform/TDialog.h"

#include <cstdint>
#include <functional>
#include <string>

namespace stochord {

class TListBox;
struct Track;

// "Track View" (dialog 401): the song's tracks, one list line each in track
// order, with Add, Edit and Delete. Add and Edit work on the scratch track in
// the settings dialog of the song's mode and store it when that dialog ends
// with OK; Delete removes a track at once. Keeps the main window's mode, Save
// and Save As items in step with the song.
class TTrackViewDialog : public TDialog {
public:
    // What Generate does with the dialog as owner of everything it shows
    // (generate the song, play it, offer to export it). The application
    // supplies it; without one Generate does nothing.
    using GenerateHandler = std::function<void(TWindow& trackView)>;

    static constexpr int kTrackListId = 700;
    static constexpr int kEditId = 253;
    static constexpr int kAddId = 252;
    static constexpr int kDeleteId = 254;
    static constexpr int kGenerateId = 276;
    static constexpr int kHelpTopicRandom = 850;
    static constexpr int kHelpTopicConditional = 851;
    static constexpr std::size_t kTrackLimit = 100;

    // The parent's menu is the one UpdateMainMenu changes; it may be none.
    // Each Add, Edit, Delete and grid OK that changed the song is a step of
    // `history`, and its keys undo and redo here.
    TTrackViewDialog(TWindow* parent, int resourceId, GenerateHandler generate = {},
                     TrackViewHistory history = {});
    ~TTrackViewDialog() override;

    void SetupWindow() override;

    // " %03d    %03d    %02d    %-20s\t %-40s": start, end, channel, patch
    // text (cut to 19) and description (cut to 39), shown as UTF-8.
    virtual std::string FormatTrackLine(const Track& track) const;
    // The line as a screen reader says it, as the song view's lanes read:
    // "measures 1 to 4, channel 1, Acoustic Grand Piano, Piano Melody".
    static std::string SpokenTrackLine(const Track& track);
    // Lists the tracks from the first up to, not including, the first one
    // whose start measure is 0.
    virtual void FillTrackList();
    // Stores the scratch track in track order, replacing the track at `index`
    // (-1: a new track), rebuilds the list and selects the stored track.
    virtual void StoreScratchTrack(int index);
    // Only the current mode's item stays enabled; Save As enabled; Save
    // enabled when the song has a file name.
    virtual void UpdateMainMenu();

    // Act on the click notification; Edit also on a forwarded double click.
    void HandleEdit(int code = kNotifyClicked);
    void HandleAdd();
    void HandleDelete();
    void HandleGenerate();
    void HandleHelp();
    void HandleTrackList(int code);
    // Conditional songs: the selected track's tables in the Transition Grid
    // (the list's context menu); stored like an Edit when it ends with OK.
    void HandleTransitionGrid();
    // Ctrl+Z; Ctrl+Shift+Z or Ctrl+Y: the list shows the song brought back.
    void HandleUndo();
    void HandleRedo();

    // With no tracks left the song returns to no mode and both mode items
    // are enabled; then the dialog closes.
    void Ok() override;
    void Cancel() override;

    TListBox* TrackList = nullptr;
    // Set until the first track stored in this opening of the dialog.
    bool FirstStore = true;

protected:
    // Runs the settings dialog of the song's mode on the scratch track, with
    // this dialog as parent; 1 when it ended with OK.
    virtual int RunSettingsDialog();

private:
    void CopyTrackToScratch(int index);
    void ReleaseEmptySong();
    void UseColumns();
    void StepEnded(const std::string& what);
    void ShowSongAfterHistory();

    GenerateHandler generate_;
    TrackViewHistory history_;
};

} // namespace stochord
