/*
 * Shows the song's tracks as lines of a list and lets the user add, edit, delete and generate from
 * them. Editing goes through the song state's scratch track: a handler copies a track or the
 * default into it, a settings or grid dialog works on it, and an OK puts it into the song through
 * StoreScratchTrack, which refills the list. A line's index doubles as the track's position in the
 * song, so the two must stay in step. Completed changes are reported to the history callbacks, and
 * a successful undo or redo refills the list.
 */
#include "dialogs/TTrackViewDialog.h"

#include "dialogs/DialogHelp.h"
#include "dialogs/SongMenuItems.h"
#include "dialogs/TConditionalTrackDialog.h"
#include "dialogs/TRandomTrackDialog.h"
#include "dialogs/TTransitionGridDialog.h"
#include "dialogs/TransitionGridOffer.h"
#include "model/PatchNames.h"
#include "model/SongState.h"
#include "model/Windows1252.h"
#include "platform/MessageBox.h"
#include "platform/TListBox.h"
#include "resources/CommandIds.h"

#include <QFrame>
#include <QKeyEvent>
#include <QListWidget>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <string_view>
#include <utility>

namespace stochord {

namespace {

// A line with three-digit measures and a two-digit channel takes 83 characters: 21 before the
// patch, 20 for the patch, 2 for the tab and blank, 40 for the description.
constexpr std::size_t kLineBufferSize = 100;
constexpr std::size_t kPatchColumn = 20;       // padded width; at most 19 characters shown
constexpr std::size_t kDescriptionColumn = 40; // likewise, 39

// Where each field of a line begins (see FormatTrackLine), in the order of
// the headings over the list: Start, End, Ch, Patch, Description.
constexpr int kFieldStarts[] = {1, 8, 15, 21, 41};
constexpr int kHeadingId = 206;

// Keeps one character less than the column is wide, so padding leaves at least one blank after the
// text. Shorter or empty text comes back whole.
std::string cut(std::string_view text, std::size_t column)
{
    return std::string(text.substr(0, column - 1));
}

// How a step names the track it changed: counted from 1, as the list shows it.
std::string trackStep(std::string_view verb, int index, std::string_view after = "")
{
    return std::string(verb) + "Track " + std::to_string(index + 1) + std::string(after);
}

// Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y anywhere in the dialog: the keys reach it
// from the list and the buttons, which have no use for them, and never from
// a dialog opened over it.
class HistoryKeys : public QObject {
public:
    // The host becomes the parent, so Qt deletes the filter together with the dialog's widget and
    // nobody has to keep the pointer.
    HistoryKeys(QWidget& host, std::function<void()> undo, std::function<void()> redo)
        : QObject(&host), undo_(std::move(undo)), redo_(std::move(redo))
    {
        host.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Other flags, such as the keypad's, are masked out so that the exact comparisons below
        // still match, while Ctrl+Alt+Z stays a different key.
        const Qt::KeyboardModifiers modifiers =
            key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
        if (key->key() == Qt::Key_Z && modifiers == Qt::ControlModifier) {
            undo_();
            // The key counts as handled even when there was nothing to undo, so it goes no
            // further.
            return true;
        }
        if ((key->key() == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) ||
            (key->key() == Qt::Key_Y && modifiers == Qt::ControlModifier)) {
            redo_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> undo_;
    std::function<void()> redo_;
};

} // namespace

TTrackViewDialog::TTrackViewDialog(TWindow* parent, int resourceId, GenerateHandler generate,
                                   TrackViewHistory history)
    : TDialog(parent, resourceId), generate_(std::move(generate)), history_(std::move(history))
{
    SetCaption(songState().mode == SongMode::ModeConditional ? "Track View for Conditional Probabilities"
                                                             : "Track View for Random Probabilities");
    TrackList = ControlAs<TListBox>(kTrackListId);
    UseColumns();

    // Edit passes its notification code on because HandleEdit also serves a double click in the
    // list and has to tell these from other codes.
    BindNotify(kEditId, [this](int code) { HandleEdit(code); });
    BindClick(kAddId, [this] { HandleAdd(); });
    BindClick(kDeleteId, [this] { HandleDelete(); });
    BindClick(kGenerateId, [this] { HandleGenerate(); });
    BindClick(res::kIdHelp, [this] { HandleHelp(); });
    BindNotify(kTrackListId, [this](int code) { HandleTrackList(code); });
    // The main window's keys, which its accelerators cannot serve while this dialog is up.
    new HistoryKeys(
        *DialogWidget(), [this] { HandleUndo(); }, [this] { HandleRedo(); });

    if (songState().mode == SongMode::ModeConditional && TrackList != nullptr) {
        offerTransitionGridMenu(
            *TrackList->Widget(),
            [this](QPoint point, bool byMouse) {
                // The line under the mouse is the one the menu is for; the
                // keyboard's menu is for the selected line.
                const QModelIndex line = static_cast<QListWidget*>(TrackList->Widget())->indexAt(point);
                // A right click below the last line hits no item; the selection then stays, and
                // the menu applies to the line already selected.
                if (byMouse && line.isValid()) {
                    TrackList->SetSelIndex(line.row());
                }
                return TrackList->GetSelIndex() >= 0 ? GridOffer::Enabled : GridOffer::Disabled;
            },
            [this] { HandleTransitionGrid(); });
        // The menu advertises Ctrl+G: it works here as well, for the selected line.
        offerTransitionGridShortcut(*DialogWidget(), [this] { HandleTransitionGrid(); });
    }
}

TTrackViewDialog::~TTrackViewDialog()
{
    ReleaseHelpFile(*this);
}

void TTrackViewDialog::UseColumns()
{
    if (TrackList == nullptr) {
        return;
    }
    // The dialog's own font, each field drawn under its heading: readable,
    // and lined up whatever the font's widths.
    auto* list = static_cast<QFrame*>(TrackList->Widget());
    list->setFont(DialogWidget()->font());
    // Widget geometry is relative to the parent, so a heading's x has to be moved to the list's
    // inner edge. With the list at 10, a frame of 1 and a heading at 60, the column starts at 49.
    const int inside = list->geometry().left() + list->frameWidth();
    std::vector<ListColumn> columns;
    const std::vector<TControl*> headings = FindControls(kHeadingId);
    for (std::size_t i = 0; i < std::size(kFieldStarts); ++i) {
        // A field without a heading, or whose heading begins left of the list's inside, is drawn
        // from 0 rather than at a negative place.
        const int x = i < headings.size() ? headings[i]->Widget()->geometry().left() - inside : 0;
        columns.push_back({kFieldStarts[i], std::max(x, 0)});
    }
    TrackList->SetColumns(std::move(columns));
}

void TTrackViewDialog::SetupWindow()
{
    TDialog::SetupWindow();
    FillTrackList();
}

std::string TTrackViewDialog::FormatTrackLine(const Track& track) const
{
    // On the drum channel the list names the drum patch whatever patch the track stores; the
    // stored number is not touched.
    const std::string_view patch =
        track.channel == kDrumChannel ? patchName(kDrumPatch) : patchName(track.patch);
    const std::string patchText = cut(patch, kPatchColumn);
    const std::string description = cut(track.descriptionText(), kDescriptionColumn);

    std::array<char, kLineBufferSize> line{};
    // The widths here and kFieldStarts belong together: the start measure is at 1, the end at 8,
    // the channel at 15, the patch at 21, and the last field begins with the tab at 41. %-20s pads
    // but does not shorten, which is why the texts were cut first.
    std::snprintf(line.data(), line.size(), " %03d    %03d    %02d    %-20s\t %-40s", int{track.startMeasure},
                  int{track.endMeasure}, int{track.channel}, patchText.c_str(), description.c_str());
    // The description holds Windows-1252 bytes; every other part is ASCII.
    return windows1252ToUtf8(line.data());
}

std::string TTrackViewDialog::SpokenTrackLine(const Track& track)
{
    const unsigned patch = track.channel == kDrumChannel ? kDrumPatch : track.patch;
    std::string line = "measures " + std::to_string(track.startMeasure) + " to " +
                       std::to_string(track.endMeasure) + ", channel " + std::to_string(track.channel) +
                       ", " + spokenPatchName(patch);
    // Blanks around the description are not spoken: "  Bass " has first 2 and last 5, which gives
    // the 4 characters "Bass". A description that is empty or all blanks adds nothing, not even
    // the comma.
    const std::string description = windows1252ToUtf8(track.descriptionText());
    const auto first = description.find_first_not_of(' ');
    if (first != std::string::npos)
        line += ", " + description.substr(first, description.find_last_not_of(' ') - first + 1);
    return line;
}

void TTrackViewDialog::FillTrackList()
{
    if (TrackList == nullptr) {
        return;
    }
    TrackList->ClearList();
    for (const Track& track : songState().tracks.tracks()) {
        // A start measure of 0 ends the list. Stopping here, rather than skipping the track, keeps
        // line i the same as track i.
        if (track.startMeasure == 0) {
            break;
        }
        TrackList->SetSpokenText(TrackList->AddString(FormatTrackLine(track)), SpokenTrackLine(track));
    }
}

// Puts the scratch track into the song, in place of the track at `index`, or as an additional one
// when `index` is negative.
void TTrackViewDialog::StoreScratchTrack(int index)
{
    SongState& song = songState();
    if (index >= 0) {
        if (TrackList != nullptr) {
            TrackList->DeleteString(index);
        }
        // The old track goes before the insert, so the position returned below already counts
        // without it. An edited track may land on another line than before.
        song.tracks.removeAt(static_cast<std::size_t>(index));
    }
    // Select where the track landed, which is after any tracks equal to it in
    // every listed key, so that the selected line is the track just stored.
    const std::size_t position = song.tracks.insert(song.ScratchTrack);
    FillTrackList();
    if (TrackList != nullptr) {
        TrackList->SetSelIndex(static_cast<int>(position));
    }
    if (FirstStore) {
        FirstStore = false;
        UpdateMainMenu();
    }
}

void TTrackViewDialog::UpdateMainMenu()
{
    TWindow* window = Parent();
    if (window == nullptr) {
        return;
    }
    applySongMenu(window, songMenuFor(songState(), SongMenuMoment::TrackViewUpdate));
}

void TTrackViewDialog::CopyTrackToScratch(int index)
{
    // A deep copy: the scratch track gets tables of its own.
    songState().ScratchTrack = songState().tracks.at(static_cast<std::size_t>(index));
}

// Runs the settings dialog on a copy of the selected track. An empty song is tested before the
// selection, so that it gets its own message.
void TTrackViewDialog::HandleEdit(int code)
{
    if (code != kNotifyClicked && code != kNotifyDoubleClick) {
        return;
    }
    const int selected = TrackList != nullptr ? TrackList->GetSelIndex() : -1;
    if (songState().tracks.empty()) {
        MessageBox(this, "Nothing to Edit.\n\nYou Must Add a Track First.", "Edit Track",
                   MbIcon::Exclamation);
        return;
    }
    if (selected < 0) {
        MessageBox(this, "You Must Select a Track First.", "Edit Track", MbIcon::Exclamation);
        return;
    }
    CopyTrackToScratch(selected);
    if (RunSettingsDialog() == 1) {
        StoreScratchTrack(selected);
        songState().modified = true;
        StepEnded(trackStep("Edit ", selected));
    }
}

void TTrackViewDialog::HandleAdd()
{
    SongState& song = songState();
    if (song.tracks.count() >= kTrackLimit) {
        char text[64];
        std::snprintf(text, sizeof text, "Sorry, %d Tracks is the Limit!", static_cast<int>(kTrackLimit));
        MessageBox(this, text, "That's All, Folks!", MbIcon::Stop);
        return;
    }
    song.ScratchTrack = song.DefaultTrack;
    // A new track starts from the default but takes tempo and metre from the last track of the
    // song.
    if (!song.tracks.empty()) {
        const Track& last = song.tracks.at(song.tracks.count() - 1);
        song.ScratchTrack.tempo = last.tempo;
        song.ScratchTrack.timeSigNumerator = last.timeSigNumerator;
        song.ScratchTrack.timeSigDenominator = last.timeSigDenominator;
    }
    const int selected = TrackList != nullptr ? TrackList->GetSelIndex() : -1;
    if (selected >= 0) {
        const MbResult answer = MessageBox(this, "Use Selected Track as a\nBase For the New Track?",
                                           "Add Track", MbIcon::Question, MbButtons::YesNoCancel);
        if (answer == MbResult::Cancel) {
            return;
        }
        if (answer == MbResult::Yes) {
            // This replaces everything set above, tempo and metre included. Answering No keeps the
            // default track, and without a selection the question is not asked.
            CopyTrackToScratch(selected);
        }
    }
    if (RunSettingsDialog() == 1) {
        song.modified = true;
        StoreScratchTrack(-1);
        StepEnded("Add Track");
    }
}

void TTrackViewDialog::HandleDelete()
{
    SongState& song = songState();
    if (song.tracks.empty()) {
        MessageBox(this, "No Tracks Available.", "Delete Track", MbIcon::Exclamation);
        return;
    }
    const int selected = TrackList != nullptr ? TrackList->GetSelIndex() : -1;
    if (selected < 0) {
        MessageBox(this, "You Must Select a Track First.", "Delete Track", MbIcon::Exclamation);
        return;
    }
    if (MessageBox(this, "Are you sure?", "Delete Track", MbIcon::Question, MbButtons::YesNo) !=
        MbResult::Yes) {
        return;
    }
    song.modified = true;
    // A selection of 0 or more was only possible with a list, so TrackList is not null from here
    // on.
    TrackList->DeleteString(selected);
    song.tracks.removeAt(static_cast<std::size_t>(selected));
    // The same position, or the new last line when the last one went.
    if (TrackList->SetSelIndex(selected) < 0) {
        TrackList->SetSelIndex(selected - 1);
    }
    if (song.tracks.empty()) {
        UpdateMainMenu();
    }
    StepEnded("Delete Track");
}

void TTrackViewDialog::HandleGenerate()
{
    if (generate_)
        generate_(*this);
}

void TTrackViewDialog::HandleHelp()
{
    ShowHelpTopic(*this, songState().mode == SongMode::ModeRandom ? kHelpTopicRandom : kHelpTopicConditional);
}

void TTrackViewDialog::HandleTrackList(int code)
{
    if (code == kNotifyDoubleClick) {
        HandleEdit(code);
    }
}

void TTrackViewDialog::HandleTransitionGrid()
{
    const int selected = TrackList != nullptr ? TrackList->GetSelIndex() : -1;
    if (songState().mode != SongMode::ModeConditional) {
        return;
    }
    if (selected < 0) {
        // Ctrl+G with no line selected: said as Edit says it.
        MessageBox(this,
                   songState().tracks.empty() ? "Nothing to Edit.\n\nYou Must Add a Track First."
                                              : "You Must Select a Track First.",
                   "Transition Grid", MbIcon::Exclamation);
        return;
    }
    CopyTrackToScratch(selected);
    // A stored octave beyond the last index is limited for the grid's argument only; the scratch
    // track keeps its own value here.
    const auto octave =
        static_cast<std::uint8_t>(std::min<unsigned>(songState().ScratchTrack.octave, kOctaveCount - 1));
    TTransitionGridDialog grid(this, octave, true);
    // The grid works on the scratch track's tables, so without OK the track in the song remains as
    // it was.
    if (grid.Execute() == res::kIdOk) {
        StoreScratchTrack(selected);
        songState().modified = true;
        StepEnded(trackStep("Edit Transitions of ", selected));
    }
}

// The handlers call this last, when the song and the list already show the change. Without a
// callback no step is reported.
void TTrackViewDialog::StepEnded(const std::string& what)
{
    if (history_.stepEnded)
        history_.stepEnded(what);
}

void TTrackViewDialog::HandleUndo()
{
    // The list is refreshed only when the callback exists and returns true, so a key press with
    // nothing to undo leaves it alone.
    if (history_.undo && history_.undo())
        ShowSongAfterHistory();
}

void TTrackViewDialog::HandleRedo()
{
    if (history_.redo && history_.redo())
        ShowSongAfterHistory();
}

void TTrackViewDialog::ShowSongAfterHistory()
{
    if (TrackList == nullptr) {
        return;
    }
    // The selection stays at its line, or on the new last one.
    const int selected = TrackList->GetSelIndex();
    FillTrackList();
    if (selected >= 0 && TrackList->SetSelIndex(selected) < 0) {
        TrackList->SetSelIndex(TrackList->GetCount() - 1);
    }
}

// Closing the dialog without tracks gives up the song's mode. The mode is reset first, so that the
// callback and the menu state both see ModeNone.
void TTrackViewDialog::ReleaseEmptySong()
{
    if (!songState().tracks.empty()) {
        return;
    }
    songState().mode = SongMode::ModeNone;
    if (history_.modeReleased)
        history_.modeReleased();
    applySongMenu(Parent(), songMenuFor(songState(), SongMenuMoment::TrackViewClosedEmpty));
}

void TTrackViewDialog::Ok()
{
    ReleaseEmptySong();
    TDialog::Ok();
}

void TTrackViewDialog::Cancel()
{
    // Cancel does not take back tracks added, edited or deleted here, so an empty song is released
    // just as with OK.
    ReleaseEmptySong();
    TDialog::Cancel();
}

// Returns the dialog's result, 1 for OK. The dialog is destroyed on return, and its settings
// survive in the scratch track, from which the caller stores them.
int TTrackViewDialog::RunSettingsDialog()
{
    if (songState().mode == SongMode::ModeConditional) {
        TConditionalTrackDialog dialog(this);
        return dialog.Execute();
    }
    TRandomTrackDialog dialog(this);
    return dialog.Execute();
}

} // namespace stochord
