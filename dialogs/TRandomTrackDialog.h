#pragma once

#include "dialogs/TNoteKeyboard.h"
#include "dialogs/TTrackSettingsControls.h"
#include "platform/TDialog.h"

#include <cstdint>

namespace stochord {

class DistributionPreset;

// "Edit Track Settings - Random Probabilities" (dialog 402): the settings of
// the scratch track with one independent weight per key. OK rebuilds the
// scratch track's noteTable from the 49 fields, stores the settings and marks
// the song modified; Cancel writes nothing.
class TRandomTrackDialog : public TDialog, public TTrackSettingsControls, public TNoteKeyboard {
public:
    static constexpr int kToggleId = 267;
    static constexpr int kRhythmId = 251;
    static constexpr int kHelpTopic = 866;

    explicit TRandomTrackDialog(TWindow* parent);
    ~TRandomTrackDialog() override;

    void SetupWindow() override;
    // No rhythms, then the settings, then the key weights; stops at the first
    // that fails (each shows its own box).
    bool CanClose() override;
    void Ok() override;

    // Writes "50" or " 0" into every key field, alternating from "50".
    void Toggle();
    // noteTable := (255, k, Weights[k]) for every key with a non-zero weight.
    void StoreRandomNotes();

    // Which text Toggle writes next: non-zero "50", zero " 0".
    std::uint16_t ToggleState = 1;

private:
    using Shape = void (DistributionPreset::*)();
    void ApplyPreset(Shape shape);
    void RunRhythmDialog();
    void ShowHelp();
};

} // namespace stochord
