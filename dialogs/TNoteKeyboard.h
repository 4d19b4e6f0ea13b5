#pragma once

#include "model/MusicVocabulary.h"
#include "model/TrackLimits.h"

#include <array>
#include <cstdint>
#include <string>

namespace stochord {

class TDialog;
class TEdit;

// The row of 49 two-character weight fields across the top of the random
// track dialog and the Note Edit dialog, one per key (controls 840..888).
// Weights holds the row between the fields and the scratch track's noteTable.
// A dialog derives from TDialog first and passes itself.
class TNoteKeyboard {
public:
    static constexpr int kFirstKeyId = 840;
    static constexpr int kMaxWeight = track_limits::kWeight.max;

    // fromKey: the key whose transition row the fields show (Note Edit); 0 in
    // the random dialog, which does not use it.
    TNoteKeyboard(TDialog& dialog, std::uint8_t fromKey);
    virtual ~TNoteKeyboard() = default;
    TNoteKeyboard(const TNoteKeyboard&) = delete;
    TNoteKeyboard& operator=(const TNoteKeyboard&) = delete;

    // Field k := "%2d" of Weights[k].
    virtual void ShowWeights();
    // Weights from the scratch track's noteTable, then ShowWeights. In the
    // conditional mode only the run of FromKey counts; otherwise every entry,
    // a later one for the same key overwriting an earlier one. Entries whose
    // `to` is not a key are skipped. A weight above 99 (only a song file
    // brings one) comes in as 99: two-digit fields cannot show it, and the
    // check refuses it; a line under the dialog says so.
    virtual void LoadWeights();
    // Weights from the fields: each read as a decimal number cut to its low
    // 8 bits, so "-5" gives 251 and "ab" gives 0.
    virtual void ReadWeights();
    // Reads the fields; shows one "Note Edit" box when a weight is above 99
    // or the weights add up to 0.
    virtual bool CanClose();

    // The joined messages of the weight check on the current Weights; empty when it passes.
    std::string WeightErrors() const;

    std::array<TEdit*, kKeyCount> KeyFields{};
    std::array<std::uint8_t, kKeyCount> Weights{};
    std::uint8_t FromKey;
    // How many loaded weights were above 99 and show as 99.
    int ClampedWeights = 0;

private:
    TDialog& dialog_;
};

} // namespace stochord
