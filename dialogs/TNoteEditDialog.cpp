/*
 * Edits one key's row of the scratch track's note table: set-up loads the row into the fields,
 * CanClose reads and checks them, and Ok puts the new row in place of the old one. Octave has to
 * be set before the dialog runs, because set-up builds the field names and the caption from it.
 */
#include "dialogs/TNoteEditDialog.h"

#include "dialogs/AccessibleNames.h"
#include "dialogs/DialogHelp.h"
#include "model/MusicVocabulary.h"
#include "model/SongState.h"
#include "resources/CommandIds.h"

namespace stochord {

TNoteEditDialog::TNoteEditDialog(TWindow* parent, int resourceId, std::uint8_t key)
    : TDialog(parent, resourceId), TNoteKeyboard(static_cast<TDialog&>(*this), key), NoteKey(key)
{
    BindClick(res::kIdHelp, [this] { HandleHelp(); });
    moveAlongKeyFieldsWithArrows(KeyFields);
}

TNoteEditDialog::~TNoteEditDialog()
{
    ReleaseHelpFile(*this);
}

std::string TNoteEditDialog::CaptionText() const
{
    return "Set Conditional Probabilities from " + noteName(NoteKey, Octave);
}

void TNoteEditDialog::SetupWindow()
{
    TDialog::SetupWindow();
    LoadWeights();
    nameKeyFields(KeyFields, Octave);
    describeKeyFieldsAfter(KeyFields, NoteKey, Octave);
    SetCaption(CaptionText());
}

bool TNoteEditDialog::CanClose()
{
    // If the base check refuses, the keyboard's check is skipped and the fields are not read.
    return TDialog::CanClose() && TNoteKeyboard::CanClose();
}

void TNoteEditDialog::Ok()
{
    if (!CanClose()) {
        return;
    }
    NoteTable& table = songState().ScratchTrack.noteTable;
    std::size_t first = 0;
    while (first < table.count() && table.at(first).from != NoteKey) {
        ++first;
    }
    // `first` stays put because each removal brings the next entry to it. If NoteKey has no row,
    // `first` equals count() and nothing is removed.
    while (first < table.count() && table.at(first).from == NoteKey) {
        table.removeAt(first);
    }
    // Each entry lands at the end of NoteKey's run, so the row stands where
    // the old one stood, in ascending `to`.
    for (std::size_t t = 0; t < kKeyCount; ++t) {
        if (Weights[t] != 0) {
            table.add({NoteKey, static_cast<std::uint8_t>(t), Weights[t]});
        }
    }
    CloseWindow(res::kIdOk);
}

void TNoteEditDialog::HandleHelp()
{
    ShowHelpTopic(*this, kHelpTopic);
}

} // namespace stochord
