#pragma once

#include "platform/TDialog.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QLabel;

namespace stochord {

class TEdit;

// "Conditional Rhythm Assignments": a 6 x 6 grid of weights, field
// 1000 + 6f + t for the step from length f to length t. The grid is loaded
// from the scratch track's rhythm table at construction; OK checks it and
// replaces the table in (from, to) order; Cancel leaves it alone. A weight
// above 99 (only a song file brings one) is loaded as 99, the most the
// fields take and the check lets through, and a line under the buttons says so.
class TConditionalRhythmDialog : public TDialog {
public:
    static constexpr int kCodes = 6;
    using Grid = std::array<std::array<std::uint8_t, kCodes>, kCodes>;

    TConditionalRhythmDialog(TWindow* parent, int resourceId);
    ~TConditionalRhythmDialog() override;

    void SetupWindow() override;
    bool CanClose() override;
    void Ok() override;

    void ShowWeights();
    void ReadWeights();

    const Grid& weights() const { return Weights; }
    // What the line under the buttons says; empty when nothing was cut to 99.
    std::string NoticeText() const;

private:
    void HandleHelp();

    struct Cut {
        std::size_t from;
        std::size_t to;
        unsigned stored;
    };
    std::vector<Cut> cut_;
    QLabel* notice_ = nullptr;

    Grid Weights{};
    std::array<std::array<TEdit*, kCodes>, kCodes> fields_{};
};

} // namespace stochord
