/*
 * Edits the scratch track's note weights, held by the keyboard part, together with its settings.
 * Toggle and the presets work on the fields and Weights only; the note table is rewritten in Ok,
 * whereas rhythm changes do not wait for it. StoreRandomNotes takes its values from Weights, so
 * CanClose, which reads the fields, has to run first.
 */
#include "dialogs/TRandomTrackDialog.h"

#include "dialogs/AccessibleNames.h"
#include "dialogs/DialogHelp.h"
#include "dialogs/TRhythmDialog.h"
#include "model/SongState.h"
#include "platform/MessageBox.h"
#include "platform/TEdit.h"
#include "presets/PresetShapes.h"
#include "resources/CommandIds.h"

namespace stochord {

TRandomTrackDialog::TRandomTrackDialog(TWindow* parent)
    : TDialog(parent, DLG_RANDOM_TRACK), TTrackSettingsControls(static_cast<TDialog&>(*this)),
      TNoteKeyboard(static_cast<TDialog&>(*this), 0)
{
    BindClick(kToggleId, [this] { Toggle(); });
    for (const PresetShape& shape : kPresetShapes) {
        BindClick(shape.id, [this, apply = shape.apply] { ApplyPreset(apply); });
    }
    BindClick(kRhythmId, [this] { RunRhythmDialog(); });
    BindClick(res::kIdHelp, [this] { ShowHelp(); });
    nameSettingsControls(*this);
    moveAlongKeyFieldsWithArrows(KeyFields);
    // The keys' names follow the octave the radios show.
    for (unsigned i = 0; i < kOctaveCount; ++i) {
        BindClick(kFirstOctaveId + static_cast<int>(i),
                  [this] { nameKeyFields(KeyFields, shownOctave(*this, songState().ScratchTrack.octave)); });
    }
}

TRandomTrackDialog::~TRandomTrackDialog()
{
    ReleaseHelpFile(*this);
}

void TRandomTrackDialog::SetupWindow()
{
    TDialog::SetupWindow();
    TTrackSettingsControls::SetupWindow();
    LoadWeights();
    nameKeyFields(KeyFields, shownOctave(*this, songState().ScratchTrack.octave));
    // Makes the first press of the toggle button fill in 50s.
    ToggleState = 1;
}

bool TRandomTrackDialog::CanClose()
{
    ReadWeights();
    unsigned rhythmSum = 0;
    for (const WeightEntry& entry : songState().ScratchTrack.rhythmTable.entries()) {
        rhythmSum += entry.weight;
    }
    // A failed check ends the rest, so the settings and the note weights are looked at only once
    // there is a rhythm.
    if (rhythmSum == 0) {
        ReportError(this, "* No Rhythms Assigned.\n");
        return false;
    }
    if (!TTrackSettingsControls::CanClose()) {
        return false;
    }
    return TNoteKeyboard::CanClose();
}

void TRandomTrackDialog::Ok()
{
    if (!CanClose()) {
        return;
    }
    StoreRandomNotes();
    StoreSettings();
    songState().modified = true;
    CloseWindow(res::kIdOk);
}

void TRandomTrackDialog::Toggle()
{
    for (TEdit* field : KeyFields) {
        if (field != nullptr) {
            // State 1 writes 50 and state 0 writes 0, so presses alternate. Weights keep their old
            // values until the fields are next read.
            field->SetText(ToggleState != 0 ? "50" : " 0");
        }
    }
    ToggleState = ToggleState == 0 ? 1 : 0;
}

void TRandomTrackDialog::StoreRandomNotes()
{
    NoteTable& table = songState().ScratchTrack.noteTable;
    // The whole table is replaced, so rows that belong to a from-key go as well.
    table.clear();
    for (std::size_t k = 0; k < kKeyCount; ++k) {
        // Keys with weight 0 get no entry; loading shows them as 0 again.
        if (Weights[k] != 0) {
            table.add({WeightEntry::kFromNone, static_cast<std::uint8_t>(k), Weights[k]});
        }
    }
}

void TRandomTrackDialog::ApplyPreset(Shape shape)
{
    // Reads the fields first, so that the shape works with what is on screen and not with older
    // weights.
    ReadWeights();
    DistributionPreset preset(Weights, songState().random);
    (preset.*shape)();
    ShowWeights();
}

void TRandomTrackDialog::RunRhythmDialog()
{
    // It edits the scratch track's rhythm table itself; its result does not matter here.
    TRhythmDialog rhythm(this, DLG_RHYTHM);
    rhythm.Execute();
}

void TRandomTrackDialog::ShowHelp()
{
    ShowHelpTopic(*this, kHelpTopic);
}

} // namespace stochord
