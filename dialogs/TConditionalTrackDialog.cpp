/*
 * Edits the scratch track's conditional tables and settings from one window. A change of a key box
 * comes back through KeyGroup as a command and opens the editor for that key's row. The dialogs
 * opened from here work on the scratch track itself, so what this window shows is refreshed when
 * they return. KeyGroup.Suppress must be non-zero while code changes the boxes, or each change
 * would count as a click. Unchecking a box removes nothing by itself; the rows go in Ok, after the
 * checks have passed.
 */
#include "dialogs/TConditionalTrackDialog.h"

#include "dialogs/AccessibleNames.h"
#include "dialogs/DialogHelp.h"
#include "dialogs/TConditionalRhythmDialog.h"
#include "dialogs/TNoteEditDialog.h"
#include "dialogs/TTransitionGridDialog.h"
#include "dialogs/TransitionGridOffer.h"
#include "model/SongState.h"
#include "model/TrackLimits.h"
#include "platform/MessageBox.h"
#include "platform/TCheckBox.h"
#include "platform/TRadioButton.h"
#include "resources/CommandIds.h"

#include <QDialog>
#include <QLabel>

#include <algorithm>

namespace stochord {

namespace {
constexpr unsigned kMaxWeight = track_limits::kWeight.max;
constexpr const char* kGridHint =
    "Ctrl+G or the keyboard's context menu: the whole table in the Transition Grid.";
} // namespace

TConditionalTrackDialog::TConditionalTrackDialog(TWindow* parent)
    : TDialog(parent, DLG_CONDITIONAL_TRACK), TTrackSettingsControls(static_cast<TDialog&>(*this)),
      KeyGroup(*this, kKeyGroupId)
{
    for (std::size_t k = 0; k < kKeyCount; ++k) {
        KeyBoxes[k] = ControlAs<TCheckBox>(kFirstKeyId + static_cast<int>(k));
        if (KeyBoxes[k] != nullptr) {
            // From here on the box reports its changes to the group. Suppress starts at 1, so
            // nothing opens before SetupWindow sets it to 0.
            KeyBoxes[k]->SetGroup(&KeyGroup);
        }
    }
    BindClick(kRhythmId, [this] { RunRhythmDialog(); });
    BindClick(res::kIdHelp, [this] { HandleHelp(); });

    const TControl* keyboard = FindControl(kKeyGroupId);
    offerTransitionGridMenu(
        *DialogWidget(),
        [keyboard](QPoint point, bool) {
            // geometry() is relative to the group's parent, so the point has to be in that
            // parent's coordinates. Without a group control the menu is offered nowhere.
            return keyboard != nullptr && keyboard->Widget()->geometry().contains(point) ? GridOffer::Enabled
                                                                                         : GridOffer::None;
        },
        [this] { OpenTransitionGrid(); });
    offerTransitionGridShortcut(*DialogWidget(), [this] { OpenTransitionGrid(); });

    // A line of its own under the buttons, so that a warning is read before
    // the track goes on to Generate; the window grows by it.
    QDialog* window = DialogWidget();
    const int line = window->fontMetrics().height() + 6;
    status_ = new QLabel(window);
    status_->setAccessibleName(QStringLiteral("Status"));
    // The label is placed at the old window height, so this must come before the window grows.
    // With a font height of 14, `line` is 20: the label is 18 high and the window gains 20.
    status_->setGeometry(6, window->height(), window->width() - 12, line - 2);
    window->setFixedSize(window->width(), window->height() + line);
    nameSettingsControls(*this);
    for (unsigned i = 0; i < kOctaveCount; ++i) {
        // The key names depend on the octave, so each octave radio renews them.
        BindClick(kFirstOctaveId + static_cast<int>(i), [this] { NameKeys(); });
    }
}

void TConditionalTrackDialog::NameKeys()
{
    nameKeyBoxes(KeyBoxes, checkedOctave(), songState().ScratchTrack.noteTable);
}

TConditionalTrackDialog::~TConditionalTrackDialog()
{
    // The boxes go with the dialog base, after the group member: they must
    // not report to it once it is gone.
    for (TCheckBox* box : KeyBoxes) {
        if (box != nullptr) {
            box->SetGroup(nullptr);
        }
    }
    ReleaseHelpFile(*this);
}

void TConditionalTrackDialog::SetupWindow()
{
    TDialog::SetupWindow();
    SetupKeyBoxes();
    TTrackSettingsControls::SetupWindow();
    NameKeys();
    // Cleared only after the boxes are set: SetupKeyBoxes uses SetCheck, and each box it checks
    // would otherwise open a Note Edit.
    KeyGroup.Suppress = 0;
    ShowDeadEnds();
}

std::string TConditionalTrackDialog::StatusText() const
{
    return status_ != nullptr ? status_->text().toStdString() : std::string();
}

void TConditionalTrackDialog::ShowDeadEnds()
{
    if (status_ == nullptr) {
        return;
    }
    // As OK would store it: the rows of unchecked keys go.
    const Track& track = songState().ScratchTrack;
    // A separate set of rows, so that clearing some of them shows the effect of OK without
    // touching the track.
    NoteRows rows = loadNoteRows(track.noteTable);
    for (std::size_t k = 0; k < kKeyCount; ++k) {
        if (!isChecked(static_cast<std::uint8_t>(k))) {
            rows[k].fill(0);
        }
    }
    const auto keys = deadEnds(rows);
    const auto lengths = deadEnds(loadLengthRows(track.rhythmTable));
    const std::string warning =
        TTransitionGridDialog::DeadEndWarning(std::vector<bool>(keys.begin(), keys.end()), checkedOctave(),
                                              std::vector<bool>(lengths.begin(), lengths.end()));
    status_->setStyleSheet(warning.empty() ? QString() : QStringLiteral("color: #a00000;"));
    status_->setText(QString::fromStdString(warning.empty() ? kGridHint : warning));
}

void TConditionalTrackDialog::SetupKeyBoxes()
{
    // Boxes are cleared first, so that a second set-up would keep no check from before.
    for (TCheckBox* box : KeyBoxes) {
        if (box != nullptr) {
            box->SetCheck(kUnchecked);
        }
    }
    const NoteTable& table = songState().ScratchTrack.noteTable;
    for (std::size_t i = 0; i < table.count(); ++i) {
        const std::uint8_t from = table.at(i).from;
        // Entries of one key that stand together check its box once: from-keys 3, 3, 7 give two
        // calls. Testing i == 0 first keeps at(i - 1) from being reached for the first entry. Keys
        // that are only led to are not checked here.
        if (i == 0 || from != table.at(i - 1).from) {
            checkKey(from);
        }
    }
}

bool TConditionalTrackDialog::isChecked(std::uint8_t key) const
{
    // A key past the keyboard or without a box counts as unchecked; the range test must stand
    // first because it guards the index.
    return key < kKeyCount && KeyBoxes[key] != nullptr && KeyBoxes[key]->GetCheck() == kChecked;
}

void TConditionalTrackDialog::checkKey(std::uint8_t key)
{
    // Keys past the keyboard come only from a song file and have no box.
    if (key < kKeyCount && KeyBoxes[key] != nullptr && KeyBoxes[key]->GetCheck() != kChecked) {
        KeyBoxes[key]->SetCheck(kChecked);
    }
}

bool TConditionalTrackDialog::CommandHook(int id, int code, std::intptr_t param)
{
    if (id == CM_KEYCLICKED) {
        KeyClicked(static_cast<int>(param));
        return true;
    }
    return TDialog::CommandHook(id, code, param);
}

std::uint8_t TConditionalTrackDialog::checkedOctave() const
{
    const unsigned stored = songState().ScratchTrack.octave;
    // The stored octave is only the fallback and is capped, so 9 becomes 4. A checked radio
    // overrides it.
    std::uint8_t octave = static_cast<std::uint8_t>(std::min(stored, kOctaveCount - 1));
    for (unsigned i = 0; i < kOctaveCount; ++i) {
        const auto* radio = ControlAs<TRadioButton>(kFirstOctaveId + static_cast<int>(i));
        if (radio != nullptr && radio->GetCheck() == kChecked) {
            octave = static_cast<std::uint8_t>(i);
        }
    }
    return octave;
}

void TConditionalTrackDialog::KeyClicked(int id)
{
    // The boxes are numbered in key order, so id 845 is key 5. Ids outside the keyboard are
    // ignored below.
    const int key = id - kFirstKeyId;
    if (key < 0 || key >= static_cast<int>(kKeyCount) || KeyBoxes[static_cast<std::size_t>(key)] == nullptr) {
        return;
    }
    TCheckBox& box = *KeyBoxes[static_cast<std::size_t>(key)];
    const auto noteKey = static_cast<std::uint8_t>(key);

    // Raised before the first SetCheck, which would otherwise come back here as another click. The
    // box stays grayed while its row is being edited.
    KeyGroup.Suppress = 1;
    box.SetCheck(kGrayed);
    const std::uint8_t octave = checkedOctave();

    int result = 0;
    {
        TNoteEditDialog noteEdit(this, DLG_NOTE_EDIT, noteKey);
        noteEdit.NoteKey = noteKey;
        noteEdit.Octave = octave;
        result = noteEdit.Execute();
    }

    if (result == res::kIdOk) {
        box.SetCheck(kChecked);
        // Both ends of each entry are checked, so a key that is only led to gets its box too. The
        // whole table is gone through: a key unchecked earlier, whose row is still there, is
        // checked again.
        for (const WeightEntry& entry : songState().ScratchTrack.noteTable.entries()) {
            checkKey(entry.to);
            checkKey(entry.from);
        }
    } else {
        // Only the box changes; the row stays in the table until Ok removes it.
        box.SetCheck(kUnchecked);
    }
    NameKeys();
    KeyGroup.Suppress = 0;
    ShowDeadEnds();
}

void TConditionalTrackDialog::OpenTransitionGrid()
{
    // The old value is restored at the end instead of 0, so a call made while reports are held
    // back does not switch them on.
    const std::uint16_t suppressed = KeyGroup.Suppress;
    KeyGroup.Suppress = 1;
    int result = 0;
    {
        TTransitionGridDialog grid(this, checkedOctave(), false);
        result = grid.Execute();
    }
    if (result == res::kIdOk) {
        const auto used = keysInUse(songState().ScratchTrack.noteTable);
        for (std::size_t k = 0; k < kKeyCount; ++k) {
            if (KeyBoxes[k] != nullptr) {
                // Boxes are set both ways here, since the grid may have emptied rows; KeyClicked
                // only adds checks after its OK. On Cancel the boxes are left as they were.
                KeyBoxes[k]->SetCheck(used[k] ? kChecked : kUnchecked);
            }
        }
    }
    NameKeys();
    KeyGroup.Suppress = suppressed;
    ShowDeadEnds();
}

std::string TConditionalTrackDialog::NoteErrors() const
{
    const Track& track = songState().ScratchTrack;
    std::string held;

    unsigned rhythmSum = 0;
    for (const WeightEntry& entry : track.rhythmTable.entries()) {
        rhythmSum += entry.weight;
    }
    if (rhythmSum == 0) {
        held = "* No Rhythm's Assigned!\n\n";
    }

    unsigned noteSum = 0;
    for (const WeightEntry& entry : track.noteTable.entries()) {
        // Rows of unchecked keys are dropped by Ok, so their weights neither count nor raise an
        // error.
        if (!isChecked(entry.from)) {
            continue;
        }
        if (entry.weight > kMaxWeight) {
            held = "* Invalid Note Prob!\n\n";
            // The sum stops at the bad entry. With 30 before 120 it is 30 and this message stays;
            // with 120 first it is 0 and the message below takes its place.
            break;
        }
        noteSum += entry.weight;
    }
    // Each failure replaces the one before: only the last is shown.
    if (noteSum == 0) {
        held = "* No Notes Assigned.\n";
    }
    return held;
}

bool TConditionalTrackDialog::CanClose()
{
    const std::string held = NoteErrors();
    if (!held.empty()) {
        ReportError(this, held);
    }
    // The settings are checked whatever happened above, so both boxes may show.
    const bool settingsPass = TTrackSettingsControls::CanClose();
    return settingsPass && held.empty();
}

void TConditionalTrackDialog::Ok()
{
    // Checked before the settings are stored or a row is removed; a refusal leaves the dialog
    // open.
    if (!CanClose()) {
        return;
    }
    StoreSettings();
    RemoveUncheckedRows();
    songState().modified = true;
    CloseWindow(res::kIdOk);
}

void TConditionalTrackDialog::RemoveUncheckedRows()
{
    NoteTable& table = songState().ScratchTrack.noteTable;
    std::size_t i = 0;
    while (i < table.count()) {
        const WeightEntry& entry = table.at(i);
        // A from-key past the keyboard has no box to uncheck: such rows stay.
        if (entry.weight != 0 && entry.from < kKeyCount && !isChecked(entry.from)) {
            // The next entry moves into place i, so i must not advance. With key 3 unchecked,
            // from-keys 3, 3, 7 are handled by two removals at 0 and then one step past 7.
            table.removeAt(i);
        } else {
            ++i;
        }
    }
}

void TConditionalTrackDialog::RunRhythmDialog()
{
    TConditionalRhythmDialog rhythm(this, DLG_CONDITIONAL_RHYTHM);
    rhythm.Execute();
    // The length table may have changed, and its dead ends are part of the status line.
    ShowDeadEnds();
}

void TConditionalTrackDialog::HandleHelp()
{
    ShowHelpTopic(*this, kHelpTopic);
}

} // namespace stochord
