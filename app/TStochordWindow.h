#pragma once

#include "app/AppServices.h"
#include "model/OctaveNaming.h"
#include "model/SongHistory.h"
#include "platform/TBWindow.h"
#include "playback/AudioFile.h"
#include "songfile/SongFile.h"
#include "take/TakeFeed.h"

#include <QIcon>
#include <QString>

#include <cstdint>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class QAction;
class QStatusBar;
class QToolBar;

namespace stochord {

class LaneLockButtons;
class SongView;
class WindowTransport;
class TakeBar;
class TakeNavigator;
struct TakeRecord;
class WeightsPanel;

// The main window: a gray frame whose menu leads to everything else. It owns
// no song data; every command works on songState().
class TStochordWindow : public TBWindow {
public:
    // `services` (the application's) outlive the window.
    TStochordWindow(TWindow* parent, std::string_view title,
                    const AppServices& services = standardServices());
    ~TStochordWindow() override;

    std::string GetClassName() const override { return "TStochordWindow"; }

    // Closing by the window manager or at the end of the session asks the
    // modified-song question, as Exit does. Exit itself closes with Destroy().
    bool CanClose() override;
    // Puts the window where the last run left it (and the file dialogs' folders).
    // Its icon comes once it is on the screen (a "Bad Icon Load" box then).
    void SetupWindow() override;
    // Keeps its size and place and those folders for the next run, when the
    // services have settings; the application calls it as it ends.
    void RememberForNextRun();

    // --- File commands (TStochordWindowFileCommands.cpp) ---------------
    void CmNew();
    void CmOpen();
    void CmSave();
    void CmSaveAs();
    void CmExit();
    // Replaces the song with one learned from a MIDI file, after the
    // modified-song question; a file that cannot be learned from is reported
    // and leaves the song as it was.
    void CmLearnMidi();
    // Learns the song from `path` as Learn from MIDI File does once the
    // modified-song question is answered and its dialog has given the file.
    void LearnMidiFile(const std::string& path);
    // A song file dropped onto the window: opened as File Open opens it,
    // after the modified-song question.
    void OpenDroppedSong(const std::string& path);
    // A MIDI file dropped onto the window: asks whether to learn a song from
    // it, then does as Learn from MIDI File.
    void OfferLearnMidiFile(const std::string& path);
    // "Export Take as Audio..." (TStochordWindowAudioExport.cpp): the take
    // the history is on (as Export Take as MIDI) through the built-in
    // synthesizer as WAV, FLAC or Ogg Vorbis, by the type chosen in the file dialog.
    void CmExportAudio();
    // Writes that take to `path` as `type`, with a progress
    // dialog whose Cancel stops it; reports its own failures. True when the
    // file was written.
    bool ExportTakeAudio(const std::string& path, AudioFileType type);
    // Whether Export Take as Audio writes its files peaking at -1 dBFS (its dialog's check box).
    bool NormalizesAudio() const { return normalizeAudio_; }
    // Grays Export Take as Audio while there is no take (with the Take menu's items).
    void UpdateTakeCommands();
    // The record of the take the song view shows (its bytes, its number);
    // null while it shows none, as when the song's tracks changed since.
    const TakeRecord* ShownTake() const;
    // Asks whether to save a changed song; false when the command that asked
    // must stop (Cancel, or Yes without the song actually being saved).
    bool QuerySave();
    // Writes songState() to songState().fileName, with the busy cursor; reports
    // its own failures.
    virtual SongWriteResult WriteSongFile();
    // Reads songState().fileName into songState(), with the busy cursor;
    // reports its own failures.
    virtual SongReadResult ReadSongFile();
    // Opens the song at `path` as File Open does once its dialog has given a
    // full path (used for the song named on the command line).
    void OpenSongFile(const std::string& path);
    // Where Open and Save As start: the song file's folder, or while the song
    // is untitled the folder last chosen in either (empty: the current one).
    std::string SongFolder() const;

    // --- Edit and Help commands ----------------------------------------
    void CmRandom();
    void CmConditional();
    // "Sound Output...": the built-in synthesizer or a MIDI port, remembered.
    void CmSoundOutput();
    // "Middle C Named C5/C4/C3": every key name of the program from now on, remembered.
    void SetKeyNames(OctaveNaming naming);
    // --- Undo and Redo (TStochordWindowHistory.cpp) --------------------
    void CmUndo();
    void CmRedo();
    // Every change to the song is a step of this history; New, Open and
    // Learn start a new one.
    const SongHistory& History() const { return history_; }
    void CmHelpIndex();
    void CmAbout();

    // --- The song view (TStochordWindowView.cpp) -----------------------
    SongView* View() const { return view_; }
    // Below the view once there is a take: the focused track's weights against it.
    WeightsPanel* Panel() const { return panel_; }
    // Where each Generate's take goes (the song view shows it).
    TakeFeed& Takes() { return takes_; }
    // Opens the settings of track `index` as the Track View's Edit does, and
    // stores the track when they end with OK.
    void EditTrack(std::size_t index);
    // "Save Picture...": the view's picture as SVG or PNG, by the name's extension.
    void SavePicture();
    // Writes the picture to `path`: empty when written, else why not.
    std::string WritePicture(const std::string& path) const;

    // --- The Take menu and kept tracks (TStochordWindowTakes.cpp) -------
    TakeNavigator& Navigator() { return *navigator_; }
    TakeBar* Bar() const { return takeBar_; }
    LaneLockButtons* Locks() const { return locks_; }
    void CmPreviousTake() { StepTake(-1); }
    void CmNextTake() { StepTake(1); }
    // Plays the take shown again from its start, in the window; draws nothing.
    void CmPlayTake();
    void CmExportTake();
    void CmTakeHistory();
    void CmReleaseKept();
    // Shows the take `steps` positions older (negative) or newer in the history.
    void StepTake(long steps);
    // Shows the take at history position `position`.
    void ShowTakeAt(std::size_t position);
    void KeepTrack(std::size_t track, bool keep);
    // Keeps every other track and generates at once.
    void GenerateTrackOnly(std::size_t track);
    // Writes the take shown to `path`; false (after saying why) when it could not.
    bool WriteTake(const std::string& path);

    // --- The transport (TStochordWindowTransport.cpp) -------------------
    // Take, Generate (F5): draws a new take as the Track View's Generate
    // does, shows it and plays it here, with no dialog and no question.
    void CmGenerate();
    // Space: stops the take playing, or plays the one shown from the playhead.
    void CmPlayStop();
    bool IsPlaying() const;
    // Where Play starts the take shown: where it stopped, or where the ruler was clicked.
    std::uint32_t StartTick() const { return startTick_; }
    QToolBar* ToolBar() const { return toolBar_; }
    // The status line's text: what the transport does, or why there is no sound.
    QString StatusText() const;

protected:
    // Icon resource `number`; a null icon when it cannot be loaded.
    virtual QIcon LoadIcon(int number) const;

private:
    // What the first frame does without: the icon (or the box saying it
    // could not be loaded) and the busy cursor's picture.
    void DressShownWindow();
    // The naming in force and checked in the menu, not remembered.
    void ShowKeyNames(OctaveNaming naming);
    void SetupSongView();
    void ChooseMode(SongMode mode);
    // A user action named `what` has ended; records it if it changed the song.
    void RecordStep(const std::string& what);
    // A new history from the song as it is now.
    void StartHistory();
    // The song as it stands is on disk (or was let go unsaved).
    void MarkSaved();
    // Moves one step back or forward; with `keepMode` not onto a state of
    // another mode (the Track View works in one). True when the song changed.
    bool StepBack(bool keepMode);
    bool StepForward(bool keepMode);
    void ShowHistory();
    // Puts back the kept tracks a Keep or Release step took back or makes again.
    void PutKept(const std::vector<std::size_t>& tracks);
    TrackViewHistory TrackViewSteps();
    // The take bar over the view, the lane locks, the Take menu; returns the
    // widget that holds the bar and the view.
    QWidget* SetupTakes(QWidget* parent);
    void ShowTakeState();
    void TakesSongReplaced();
    void SetupTransport();
    // Plays the take shown from `tick`; says in the status line what came of it.
    void PlayShownTake(std::uint32_t tick);
    void StopPlaying();
    void PieceEnded(const std::string& why);
    void ShowStatus(const QString& text);
    void UpdateTransportCommands();

    const AppServices& services_;
    SongHistory history_;
    std::string lastSongFolder_;
    std::string lastAudioFolder_;
    // Export Take as Audio's last type and its "Normalize" box, both remembered.
    std::string lastAudioExtension_ = "wav";
    bool normalizeAudio_ = false;
    SongView* view_ = nullptr;
    WeightsPanel* panel_ = nullptr;
    // Each Generate's take and playing position, for the view.
    TakeFeed takes_;
    std::unique_ptr<TakeNavigator> navigator_;
    TakeBar* takeBar_ = nullptr;
    LaneLockButtons* locks_ = nullptr;
    // After takes_, which it plays through, so that it goes first.
    std::unique_ptr<WindowTransport> transport_;
    QToolBar* toolBar_ = nullptr;
    QAction* playAction_ = nullptr;
    QAction* previousAction_ = nullptr;
    QAction* nextAction_ = nullptr;
    QStatusBar* status_ = nullptr;
    std::uint32_t startTick_ = 0;
};

} // namespace stochord
