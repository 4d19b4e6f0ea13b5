#include "dialogs/TNoteKeyboard.h"

#include "dialogs/WeightField.h"
#include "model/SongState.h"
#include "platform/MessageBox.h"
#include "platform/TDialog.h"
#include "platform/TEdit.h"

namespace stochord {

TNoteKeyboard::TNoteKeyboard(TDialog& dialog, std::uint8_t fromKey) : FromKey(fromKey)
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
    Weights.fill(0);
    const NoteTable& table = songState().ScratchTrack.noteTable;
    const auto take = [this](const WeightEntry& entry) {
        // Only a song file can bring a `to` past the keyboard; it never reaches a field.
        if (entry.to < kKeyCount) {
            Weights[entry.to] = entry.weight;
        }
    };
    if (songState().mode == SongMode::ModeConditional) {
        const Run run = table.run(FromKey);
        for (std::size_t i = run.first; i < run.last; ++i) {
            take(table.at(i));
        }
    } else {
        for (const WeightEntry& entry : table.entries()) {
            take(entry);
        }
    }
    ShowWeights();
}

void TNoteKeyboard::ReadWeights()
{
    for (std::size_t k = 0; k < kKeyCount; ++k) {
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
