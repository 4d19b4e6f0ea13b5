#include "dialogs/TNoteEditDialog.h"

#include "model/MusicVocabulary.h"
#include "model/SongState.h"
#include "platform/DialogUnits.h"
#include "platform/HelpEngine.h"
#include "platform/MessageBox.h"
#include "platform/TControl.h"
#include "resources/CommandIds.h"

#include <QDialog>
#include <QWidget>

namespace stochord {

namespace {
constexpr const char* kHelpFile = "stochord.hlp";
constexpr int kKeyboardPictureId = 262;
constexpr int kKeyboardFrameId = 264;

// The template gives the keyboard drawing a button-sized place; the drawing
// itself spans the whole row of keys and lies behind the key fields, as in
// the track dialogs. Spread it over that band and put it beneath the fields,
// with the frame beneath it.
void placeKeyboardPicture(TDialog& dialog)
{
    TControl* picture = dialog.FindControl(kKeyboardPictureId);
    if (picture == nullptr || picture->Widget() == nullptr) {
        return;
    }
    const DialogUnits units(dialog.DialogWidget()->font());
    picture->Widget()->setGeometry(units.rect(3, 10, 291, 23));
    picture->Widget()->lower();
    if (TControl* frame = dialog.FindControl(kKeyboardFrameId);
        frame != nullptr && frame->Widget() != nullptr) {
        frame->Widget()->lower();
    }
}
} // namespace

TNoteEditDialog::TNoteEditDialog(TWindow* parent, int resourceId, std::uint8_t key)
    : TDialog(parent, resourceId), TNoteKeyboard(static_cast<TDialog&>(*this), key), NoteKey(key)
{
    BindClick(res::kIdHelp, [this] { HandleHelp(); });
    placeKeyboardPicture(*this);
}

TNoteEditDialog::~TNoteEditDialog()
{
    // The help engine may let go of the file; its answer does not matter.
    RequestHelp(this, kHelpFile, HelpCommand::Quit);
}

std::string TNoteEditDialog::CaptionText() const
{
    return "Set Conditional Probabilities from " + noteName(NoteKey, Octave);
}

void TNoteEditDialog::SetupWindow()
{
    TDialog::SetupWindow();
    LoadWeights();
    SetCaption(CaptionText());
}

bool TNoteEditDialog::CanClose()
{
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
    if (!RequestHelp(this, kHelpFile, HelpCommand::ShowTopic, kHelpTopic)) {
        MessageBox(this, "Help File Not Found", "Error!", MbIcon::Exclamation);
    }
}

} // namespace stochord
