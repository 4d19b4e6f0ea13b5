/*
 * Holds a row of note weights between the scratch track's table and the edit fields. Loading fills
 * Weights and shows them; reading takes them back from the fields. WeightErrors looks at Weights
 * alone, so the fields have to be read before it, as CanClose does. Nothing here writes the table:
 * that is left to the dialog using the class.
 */
#include "dialogs/TNoteKeyboard.h"

#include "dialogs/NoticeLine.h"
#include "dialogs/WeightField.h"
#include "model/SongState.h"
#include "platform/MessageBox.h"
#include "platform/TDialog.h"
#include "platform/TEdit.h"

#include <QDialog>

#include <algorithm>

namespace stochord {

TNoteKeyboard::TNoteKeyboard(TDialog& dialog, std::uint8_t fromKey) : FromKey(fromKey), dialog_(dialog)
{
    for (std::size_t k = 0; k < kKeyCount; ++k) {
        KeyFields[k] = dialog.ControlAs<TEdit>(kFirstKeyId + static_cast<int>(k));
        if (KeyFields[k] != nullptr) {
            KeyFields[k]->SetTextLimit(kWeightFieldChars);
        }
    }
}

void TNoteKeyboard::ShowWeights()
{
    for (std::size_t k = 0; k < kKeyCount; ++k) {
        if (KeyFields[k] != nullptr) {
            KeyFields[k]->SetText(weightFieldText(Weights[k]));
        }
    }
}

void TNoteKeyboard::LoadWeights()
{
    // Keys without an entry have to show 0, also when weights were loaded before.
    Weights.fill(0);
    std::array<bool, kKeyCount> clamped{};
    const NoteTable& table = songState().ScratchTrack.noteTable;
    const auto take = [&](const WeightEntry& entry) {
        // Only a song file can bring a `to` past the keyboard; it never reaches a field.
        if (entry.to < kKeyCount) {
            Weights[entry.to] = static_cast<std::uint8_t>(std::min<int>(entry.weight, kMaxWeight));
            // The flag follows the last entry for a key, as the weight does: 120 and then 50
            // counts as not clamped.
            clamped[entry.to] = entry.weight > kMaxWeight;
        }
    };
    if (songState().mode == SongMode::ModeConditional) {
        const Run run = table.run(FromKey);
        // run.last is one past the end, so an empty run leaves the weights at 0.
        for (std::size_t i = run.first; i < run.last; ++i) {
            take(table.at(i));
        }
    } else {
        for (const WeightEntry& entry : table.entries()) {
            take(entry);
        }
    }
    ShowWeights();
    ClampedWeights = static_cast<int>(std::count(clamped.begin(), clamped.end(), true));
    if (ClampedWeights > 0) {
        showNoticeLine(*dialog_.DialogWidget(), clampedWeightsNotice(ClampedWeights, 0, {}));
    }
}

void TNoteKeyboard::ReadWeights()
{
    for (std::size_t k = 0; k < kKeyCount; ++k) {
        // A key without a field reads as 0, whatever was loaded for it.
        Weights[k] = KeyFields[k] == nullptr ? std::uint8_t{0} : weightFieldValue(KeyFields[k]->GetText());
    }
}

std::string TNoteKeyboard::WeightErrors() const
{
    std::string errors;
    int sum = 0;
    for (std::uint8_t weight : Weights) {
        if (weight > kMaxWeight) {
            errors += "* Invalid Note Probability.\n  Please Check Values.\n";
            // The sum stops here too. With 100 before any non-zero weight it is 0 and both
            // messages are joined; with 50 before the 100 only this one appears.
            break;
        }
        sum += weight;
    }
    if (sum == 0) {
        errors += "* No Note Probs Assigned.\n";
    }
    return errors;
}

bool TNoteKeyboard::CanClose()
{
    ReadWeights();
    const std::string errors = WeightErrors();
    if (errors.empty()) {
        return true;
    }
    MessageBox(nullptr, errors, "Note Edit", MbIcon::Exclamation);
    return false;
}

} // namespace stochord
