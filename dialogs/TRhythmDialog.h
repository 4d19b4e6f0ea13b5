#pragma once

#include "platform/TDialog.h"

#include <array>
#include <cstdint>

namespace stochord {

class DistributionPreset;
class TScrollBar;
class TStatic;

// "Rhythm Assignments": one weight 0..99 per note length, set on six scroll
// bars, with the six preset shapes. OK replaces the whole rhythm table of the
// scratch track with the non-zero weights; Cancel leaves it alone.
class TRhythmDialog : public TDialog {
public:
    static constexpr int kCodes = 6;

    TRhythmDialog(TWindow* parent, int resourceId);
    ~TRhythmDialog() override;

    void SetupWindow() override;
    void Ok() override;

    // Bars and displays from Weights.
    virtual void ShowWeights();
    // Weights from the bar positions.
    virtual void ReadWeights();

    const std::array<std::uint8_t, kCodes>& weights() const { return Weights; }

private:
    using Shape = void (DistributionPreset::*)();
    void ApplyPreset(Shape shape);
    void RefreshDisplay(int code);
    void HandleHelp();

    std::array<std::uint8_t, kCodes> Weights{};
    std::array<TScrollBar*, kCodes> bars_{};
    std::array<TStatic*, kCodes> displays_{};
};

} // namespace stochord
