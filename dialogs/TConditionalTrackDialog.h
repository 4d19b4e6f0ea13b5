#pragma once

#include "dialogs/TKeyGroupBox.h"
#include "dialogs/TTrackSettingsControls.h"
#include "model/MusicVocabulary.h"
#include "platform/TDialog.h"

#include <array>
#include <cstdint>
#include <string>

class QLabel;

namespace stochord {

class TCheckBox;

// "Edit Track Settings - Conditional Probabilities" (dialog 406): the settings
// of the scratch track and one check box per key, checked for the keys that
// have a row of transition weights. Clicking a key opens the Note Edit dialog
// (408) for its row; OK drops the rows of unchecked keys, stores the settings
// and marks the song modified.
class TConditionalTrackDialog : public TDialog, public TTrackSettingsControls {
public:
    static constexpr int kRhythmId = 251;
    static constexpr int kKeyGroupId = 666;
    static constexpr int kFirstKeyId = 840;
    static constexpr int kHelpTopic = 867;

    explicit TConditionalTrackDialog(TWindow* parent);
    ~TConditionalTrackDialog() override;

    // Key boxes from the noteTable, then the settings block; key-click
    // reports start only after both.
    void SetupWindow() override;
    // Rhythms and the checked rows (one box, the last failure's message),
    // then the settings check in every case.
    bool CanClose() override;
    void Ok() override;

    // The person changed key box `id`: edit that key's row in a Note Edit
    // dialog; OK checks the key and every key the table's rows touch, Cancel
    // unchecks the key (its row goes at OK of this dialog).
    virtual void KeyClicked(int id);

    // The whole note and length tables in the Transition Grid (also from the
    // keyboard's context menu and Ctrl+G). After OK the boxes show the table:
    // every key that has a row or that a row leads to is checked.
    void OpenTransitionGrid();

    // The line under the buttons: the dead ends of the table as it would be
    // stored (the rows of checked keys), or the hint to Ctrl+G.
    std::string StatusText() const;
    void ShowDeadEnds();

    // Removes the non-zero entries of every key whose box is unchecked.
    void RemoveUncheckedRows();

    // The joined text that CanClose shows for the rhythms and key rows; empty when they pass.
    std::string NoteErrors() const;

    std::array<TCheckBox*, kKeyCount> KeyBoxes{};
    TKeyGroupBox KeyGroup;

protected:
    bool CommandHook(int id, int code, std::intptr_t param) override;

private:
    void SetupKeyBoxes();
    // The key boxes' names and row weights, at the octave the radios show.
    void NameKeys();
    bool isChecked(std::uint8_t key) const;
    void checkKey(std::uint8_t key);
    // The octave index the radios show; the track's, kept within 0..4, when none is checked.
    std::uint8_t checkedOctave() const;
    void RunRhythmDialog();
    void HandleHelp();

    QLabel* status_ = nullptr;
};

} // namespace stochord
