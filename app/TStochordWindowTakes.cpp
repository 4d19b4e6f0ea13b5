// The main window's takes: the take bar over the song view, the lane locks
// and lane menu items that keep tracks, and the Take menu's commands.
#include "app/LaneLockButtons.h"
#include "app/SongView.h"
#include "app/TStochordWindow.h"
#include "app/TTakeHistoryDialog.h"
#include "app/TakeBar.h"
#include "app/TakeDrag.h"
#include "app/TakeNavigator.h"

#include "io/ReplaceExtension.h"
#include "io/ReplaceFile.h"
#include "io/SystemReason.h"
#include "io/TempMidiFile.h"
#include "io/WriteAll.h"
#include "model/SongState.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "playback/OfferMidiExport.h"
#include "resources/CommandIds.h"
#include "take/TakeCommandLine.h"

#include <QMenu>
#include <QVBoxLayout>

#include <cerrno>
#include <set>
#include <string>

namespace stochord {

namespace {

// Shows, steps through, keeps and exports the takes held by the navigator. SetupTakes builds the
// take bar and lane locks and hooks into the take feed: new takes arrive through the MIDI
// listener, and the keep provider answers which tracks the next one must preserve. The commands
// change the navigator first and then call ShowTakeState, which derives the bar, notes, menu items
// and locks from it. Playback shares startTick_ with the transport, so the order around
// StopPlaying matters.
const QString kTakeNotShown =
    QStringLiteral("Not shown: the song's tracks are no longer those of this take.");

} // namespace

QWidget* TStochordWindow::SetupTakes(QWidget* parent)
{
    // Created first, because the handlers below and ShowTakeState use it without a null check.
    navigator_ = std::make_unique<TakeNavigator>(songState());
    auto* holder = new QWidget(parent);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    takeBar_ = new TakeBar(holder);
    layout->addWidget(takeBar_);
    view_->setParent(holder);
    layout->addWidget(view_, 1);
    takeBar_->SetStepHandler([this](long steps) { StepTake(steps); });

    // The buttons read the kept state from the navigator and change it through KeepTrack, the same
    // path as the menu item, so both ways are recorded for undo.
    locks_ = new LaneLockButtons(
        *view_, songState(), [this](std::size_t track) { return navigator_->IsKept(track); },
        [this](std::size_t track, bool keep) { KeepTrack(track, keep); });
    view_->SetLaneMenuHandler([this](QMenu& menu, std::optional<std::size_t> track) {
        if (!track)
            return;
        const bool hasTake = view_->CurrentTake() != nullptr;
        // Copied by value into the actions, which run after this handler's arguments are gone.
        const std::size_t index = *track;
        QAction* keep = menu.addAction(QStringLiteral("Keep This Track"));
        keep->setCheckable(true);
        keep->setChecked(navigator_->IsKept(index));
        keep->setEnabled(hasTake);
        // The triggered signal comes from the user's choice and not from setChecked, so preparing
        // the menu does not keep or release a track.
        QObject::connect(keep, &QAction::triggered, view_, [this, index](bool on) { KeepTrack(index, on); });
        QAction* only = menu.addAction(QStringLiteral("Generate This Track Only"));
        only->setEnabled(hasTake);
        QObject::connect(only, &QAction::triggered, view_, [this, index] { GenerateTrackOnly(index); });
    });

    takes_.setMidiListener(
        [this](const Take& take, const std::string& midi) { navigator_->Record(take, midi); });
    // CmGenerate asks for this before it draws. TracksToKeep may release tracks and adds a line
    // for each to the list; the lines are joined with spaces for the take bar. An empty list
    // clears the previous message, and the locks are refreshed because the kept set may have
    // shrunk.
    takes_.setKeepProvider([this] {
        std::vector<std::string> released;
        KeptTracks kept = navigator_->TracksToKeep(released);
        std::string message;
        for (const std::string& line : released)
            message += (message.empty() ? "" : " ") + line;
        takeBar_->SetMessage(QString::fromStdString(message));
        locks_->Refresh();
        return kept;
    });

    BindCommand(CM_TAKE_PREVIOUS, [this] { CmPreviousTake(); });
    BindCommand(CM_TAKE_NEXT, [this] { CmNextTake(); });
    BindCommand(CM_TAKE_PLAY, [this] { CmPlayTake(); });
    BindCommand(CM_TAKE_EXPORT, [this] { CmExportTake(); });
    BindCommand(CM_TAKE_HISTORY, [this] { CmTakeHistory(); });
    BindCommand(CM_TAKE_RELEASE_ALL, [this] { CmReleaseKept(); });
    // Comes last, as it needs the bar and the locks. The tool bar may not exist yet;
    // UpdateTransportCommands returns early in that case.
    ShowTakeState();
    return holder;
}

void TStochordWindow::ShowTakeState()
{
    const TakeHistory& history = navigator_->History();
    const TakeRecord* record = navigator_->Current();
    // Undo, redo or an edit may bring back the tracks the take was drawn from: it shows again.
    if (record != nullptr && view_->CurrentTake() == nullptr && navigator_->CurrentTake() &&
        view_->Fits(record->tracks))
        view_->SetTake(navigator_->CurrentTake(), &record->tracks);
    // Stepping is bounded by what the history holds, not by the number of takes so far. With three
    // held, position 0 allows only newer and position 2 only older. Without a current take the 0
    // is a mere filler, as both flags then need a record.
    const std::size_t position = history.currentPosition().value_or(0);
    const bool older = record != nullptr && position > 0;
    const bool newer = record != nullptr && position + 1 < history.size();
    view_->SetTakeCount(navigator_->TakesSoFar());

    QString where;
    QString line;
    QString note;
    if (record != nullptr) {
        where = QStringLiteral("Take %1 of %2").arg(record->number).arg(navigator_->TakesSoFar());
        const SongState& song = songState();
        line = QString::fromStdString(takeCommandLine(*record, song.fileName));
        // The first match wins, so the order counts: a take that is not shown hides the advice on
        // saving, and a song without a file name is told to save before any changed tracks are
        // mentioned.
        if (view_->CurrentTake() == nullptr)
            note = kTakeNotShown;
        else if (song.fileName.empty())
            note = QStringLiteral("The line reads the song from its file: save the song first.");
        else if (!(song.tracks == record->tracks))
            note = QStringLiteral(
                "The song's tracks changed since this take: the line gives it only with the song "
                "file as it was then.");
        else if (song.modified)
            note = QStringLiteral("Save the song so that its file holds these tracks.");
        // Added to whichever note was chosen above, with a space between them only if there was
        // one.
        if (!record->kept.empty())
            note += QStringLiteral("%1Export Take as MIDI... also saves the takes the kept tracks come from.")
                        .arg(note.isEmpty() ? "" : " ");
    }
    takeBar_->Show(where, older, newer, line, note);
    view_->SetAbsentTakeNote(record != nullptr && view_->CurrentTake() == nullptr
                                 ? QStringLiteral("Take %1 is not shown: the song's tracks are no longer "
                                                  "those it was drawn from. Undo brings them back; "
                                                  "Generate (F5) draws a new take.")
                                       .arg(record->number)
                                 : QString());
    EnableMenuItem(CM_TAKE_PREVIOUS, older);
    EnableMenuItem(CM_TAKE_NEXT, newer);
    EnableMenuItem(CM_TAKE_PLAY, record != nullptr);
    EnableMenuItem(CM_TAKE_EXPORT, record != nullptr);
    EnableMenuItem(CM_TAKE_HISTORY, record != nullptr);
    EnableMenuItem(CM_TAKE_RELEASE_ALL, !navigator_->KeptTrackIndices().empty());
    UpdateTakeCommands();
    // Must follow the EnableMenuItem calls above, because the tool bar's Previous and Next copy
    // the state of those menu items.
    UpdateTransportCommands();
    locks_->Refresh();
    view_->update();
}

void TStochordWindow::TakesSongReplaced()
{
    // Takes and kept tracks belong to the song they were drawn from.
    StopPlaying();
    // Must follow StopPlaying, which leaves startTick_ and the playhead where the old take
    // stopped.
    startTick_ = 0;
    takes_.publishPlayhead(std::nullopt);
    navigator_->ForgetTakes();
    takeBar_->SetMessage({});
    ShowTakeState();
}

void TStochordWindow::StepTake(long steps)
{
    const auto position = navigator_->History().currentPosition();
    // Computed in signed numbers so that a step back from position 0 gives -1 and is refused
    // below. Having no current take gives the same -1. A refused step only refreshes the display.
    const long target = position ? static_cast<long>(*position) + steps : -1;
    if (target < 0 || target >= static_cast<long>(navigator_->History().size())) {
        ShowTakeState();
        return;
    }
    ShowTakeAt(static_cast<std::size_t>(target));
}

void TStochordWindow::ShowTakeAt(std::size_t position)
{
    if (position >= navigator_->History().size()) {
        ShowTakeState();
        return;
    }
    // Takes are compared by ear: one playing hands its place on to the take shown next.
    const bool playing = IsPlaying();
    StopPlaying();
    // Read after StopPlaying, which has just stored the tick the take had reached. If nothing was
    // playing, the value goes unused and the start returns to 0 below.
    const std::uint32_t at = startTick_;
    if (navigator_->Select(position))
        view_->SetTake(navigator_->CurrentTake(), &navigator_->Current()->tracks);
    ShowTakeState();
    // PlayShownTake plays the navigator's current take, so it has to come after Select.
    if (playing)
        PlayShownTake(at);
    else {
        startTick_ = 0;
        takes_.publishPlayhead(std::nullopt);
    }
}

void TStochordWindow::KeepTrack(std::size_t track, bool keep)
{
    // Keeping needs a take to keep from, while releasing works without one. Asking for the state a
    // track already has ends here, so no empty step enters the undo history.
    if ((keep && navigator_->Current() == nullptr) || keep == navigator_->IsKept(track))
        return;
    // The set is read before and after the change, since undo and redo restore it whole. The
    // step's name counts from one: index 0 gives "Keep Track 1".
    KeptChange change{navigator_->KeptTrackIndices(), {}};
    navigator_->SetKept(track, keep);
    change.after = navigator_->KeptTrackIndices();
    history_.recordKept((keep ? "Keep Track " : "Release Track ") + std::to_string(track + 1),
                        std::move(change));
    ShowHistory();
    ShowTakeState();
}

void TStochordWindow::GenerateTrackOnly(std::size_t track)
{
    if (navigator_->Current() == nullptr)
        return;
    // Keeps the other tracks, so that the Generate below draws this one anew.
    navigator_->KeepAllBut(track);
    ShowTakeState();
    CmGenerate();
}

void TStochordWindow::CmReleaseKept()
{
    // The empty second list is the set after the release. If nothing was kept, no step is
    // recorded.
    KeptChange change{navigator_->KeptTrackIndices(), {}};
    navigator_->ReleaseAll();
    if (!change.before.empty()) {
        history_.recordKept("Release Kept Tracks", std::move(change));
        ShowHistory();
    }
    takeBar_->SetMessage({});
    ShowTakeState();
}

void TStochordWindow::CmPlayTake()
{
    StopPlaying();
    // Starts from the beginning, unlike CmPlayStop, which goes on from startTick_; StopPlaying may
    // just have set it, so it is cleared afterwards.
    startTick_ = 0;
    PlayShownTake(0);
}

bool TStochordWindow::WriteTake(const std::string& path)
{
    const TakeRecord* record = navigator_->Current();
    if (record == nullptr)
        return false;
    if (replaceFileContents(path, record->midi) == FileWriteResult::Ok)
        return true;
    // errno is read straight after the failed write, before another call can change it.
    ReportError(this, cannotWriteMidiMessage(path, systemReason(errno)));
    return false;
}

void TStochordWindow::CmExportTake()
{
    const TakeRecord* record = navigator_->Current();
    if (record == nullptr)
        return;
    // "<song> - take N.mid" in the folder the last export went to; Return saves it there.
    FileDialogRequest request;
    request.owner = this;
    request.kind = FileDialogKind::SaveAs;
    request.pattern = "*.MID";
    // The reverse preference of the audio export: the last MIDI folder, then the last audio
    // folder, then the song's own.
    request.directory = !lastMidiExportFolder().empty() ? lastMidiExportFolder()
                        : !lastAudioFolder_.empty()     ? lastAudioFolder_
                                                        : folderOf(songState().fileName);
    request.suggestedName = takeDragFileName(songState().fileName, record->number);
    std::string path;
    if (!RunFileDialog(request, path))
        return;
    lastMidiExportFolder() = folderOf(path);
    lastAudioFolder_ = lastMidiExportFolder();
    path = ReplaceExtension(path, ".mid");
    if (!WriteTake(path))
        return;

    // The take's command line reads its kept tracks from the files of the takes they came from.
    std::set<unsigned> sources;
    // The set drops duplicates and sorts: tracks kept from takes 5, 2 and 5 give 2, 5. Tracks that
    // come from this take itself need no second file.
    for (const TakeRecord::Kept& kept : record->kept)
        if (kept.fromTake != record->number)
            sources.insert(kept.fromTake);
    if (sources.empty())
        return;
    std::string names;
    std::string missing;
    for (const unsigned number : sources) {
        // Sorts each source into one of two lists: those still held can be offered for saving, the
        // others can only be reported.
        const bool held = navigator_->History().find(number) != nullptr;
        std::string& list = held ? names : missing;
        list += (list.empty() ? "" : ", ") + takeFileName(number);
    }
    if (!missing.empty())
        MessageBox(this,
                   "The history no longer holds " + missing + "; its command line cannot be run without it.",
                   "Export Take", MbIcon::Exclamation);
    if (names.empty())
        return;
    const std::string question = "Take " + std::to_string(record->number) +
                                 " keeps tracks of earlier takes. Save " + names +
                                 " beside it too, for its command line?";
    if (MessageBox(this, question, "Export Take", MbIcon::Question, MbButtons::YesNo) != MbResult::Yes)
        return;
    const std::string folder = folderOf(path);
    for (const unsigned number : sources) {
        const TakeRecord* source = navigator_->History().find(number);
        if (source == nullptr)
            continue;
        // With no folder the bare name is used, because a leading "/" would point at the root.
        const std::string target = (folder.empty() ? std::string() : folder + "/") + takeFileName(number);
        // The first failure ends the loop, so the user gets one message; files already written
        // stay.
        if (replaceFileContents(target, source->midi) != FileWriteResult::Ok) {
            ReportError(this, cannotWriteMidiMessage(target, systemReason(errno)));
            return;
        }
    }
}

void TStochordWindow::CmTakeHistory()
{
    if (navigator_->Current() == nullptr)
        return;
    TTakeHistoryDialog dialog(this, navigator_->History());
    // Only an accepted dialog with a chosen position changes the take. ShowTakeAt checks that
    // position against the history again.
    if (dialog.Execute() == 1 && dialog.Chosen())
        ShowTakeAt(*dialog.Chosen());
}

} // namespace stochord
