#pragma once

#include "dialogs/TNoteKeyboard.h"
#include "platform/TDialog.h"

#include <cstdint>

namespace stochord {

// The Note Edit dialog (408): one row of transition weights, the weights of
// the keys that may follow NoteKey, on the 49 key fields. OK replaces the
// run of NoteKey in the scratch track's noteTable with the weights entered,
// in ascending `to`, at the place the old run held; Cancel changes nothing.
class TNoteEditDialog : public TDialog, public TNoteKeyboard {
public:
    static constexpr int kHelpTopic = 867;

    // `key` is the edited key 0..48; the opener sets NoteKey and Octave
    // before running the dialog.
    TNoteEditDialog(TWindow* parent, int resourceId, std::uint8_t key);
    ~TNoteEditDialog() override;

    // Loads the row of FromKey and names the key in the caption.
    void SetupWindow() override;
    // The keyboard's check (weights 1..99, not all 0), with its own box.
    bool CanClose() override;
    void Ok() override;

    // The caption for NoteKey at Octave: "Set Conditional Probabilities from C#4 / Db4".
    std::string CaptionText() const;

    std::uint8_t NoteKey;
    // The track's octave index 0..4; it only names the key's octave in the caption.
    std::uint8_t Octave = 0;

private:
    void HandleHelp();
};

} // namespace stochord
