/*
 * Edits the scratch track's rhythm table through six bars and number displays, one pair per length
 * code. SetupWindow loads the table into Weights and ShowWeights puts Weights on the controls;
 * from then on the bar positions are what counts, and scrolling refreshes only a display. Ok and
 * ApplyPreset therefore call ReadWeights before they use Weights. The song's track list is not
 * touched here: a caller has to store the scratch track for the result to reach it.
 */
#include "dialogs/TRhythmDialog.h"

#include "dialogs/DialogHelp.h"
#include "dialogs/RhythmBarsAccessible.h"
#include "model/MusicVocabulary.h"
#include "model/SongState.h"
#include "model/TrackLimits.h"
#include "platform/TScrollBar.h"
#include "platform/TStatic.h"
#include "presets/PresetShapes.h"
#include "resources/DialogTemplate.h"

#include <cstdio>

namespace stochord {

namespace {

// Code k uses bar 802 + k and display 305 + k, so code 5 is bar 807 and display 310.
constexpr int kFirstBar = 802;
constexpr int kFirstDisplay = 305;
constexpr int kMaxWeight = track_limits::kWeight.max;
constexpr int kLineStep = 1;
constexpr int kPageStep = 10;
constexpr int kHelpTopic = 854;

std::string twoDigits(int value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

} // namespace

TRhythmDialog::TRhythmDialog(TWindow* parent, int resourceId) : TDialog(parent, resourceId)
{
    std::array<QWidget*, kCodes> barWidgets{};
    QStringList lengths;
    for (int k = 0; k < kCodes; ++k) {
        const auto index = static_cast<std::size_t>(k);
        bars_[index] = ControlAs<TScrollBar>(kFirstBar + k);
        displays_[index] = ControlAs<TStatic>(kFirstDisplay + k);
        if (bars_[index] != nullptr && bars_[index]->Widget() != nullptr) {
            bars_[index]->Widget()->setAccessibleName(
                QStringLiteral("Weight of %1 notes").arg(rhythmName(static_cast<unsigned>(k)).data()));
            barWidgets[index] = bars_[index]->Widget();
        }
        const std::string_view length = rhythmName(static_cast<unsigned>(k));
        lengths << QString::fromUtf8(length.data(), static_cast<qsizetype>(length.size()));
        BindScroll(kFirstBar + k, [this, k](ScrollCode code) {
            // Dragging the thumb leaves the display alone until the action ends.
            if (code == ScrollCode::EndScroll) {
                RefreshDisplay(k);
            }
        });
    }
    // Called after the loop because it takes the bars together; a missing bar stays null in
    // barWidgets.
    makeRhythmBarsTable(barWidgets, lengths);
    for (const PresetShape& shape : kPresetShapes) {
        BindClick(shape.id, [this, apply = shape.apply] { ApplyPreset(apply); });
    }
    BindClick(res::kIdHelp, [this] { HandleHelp(); });
}

TRhythmDialog::~TRhythmDialog()
{
    ReleaseHelpFile(*this);
}

void TRhythmDialog::SetupWindow()
{
    TDialog::SetupWindow();
    // Lengths without a table entry must show 00, so old weights are dropped before the entries
    // are read.
    Weights.fill(0);
    for (TScrollBar* bar : bars_) {
        if (bar != nullptr) {
            bar->SetRange(0, kMaxWeight);
            bar->SetLineMagnitude(kLineStep);
            bar->SetPageMagnitude(kPageStep);
        }
    }
    // A later entry for the same length overrides an earlier one. Only a song
    // file can bring a length outside 0..5; such an entry is left in the table
    // (OK rebuilds it anyway) and never used as an index.
    for (const WeightEntry& entry : songState().ScratchTrack.rhythmTable.entries()) {
        if (entry.to < kCodes) {
            Weights[entry.to] = entry.weight;
        }
    }
    ShowWeights();
}

void TRhythmDialog::ShowWeights()
{
    for (std::size_t k = 0; k < kCodes; ++k) {
        if (bars_[k] != nullptr) {
            bars_[k]->SetPosition(Weights[k]);
        }
        if (displays_[k] != nullptr) {
            displays_[k]->SetText(twoDigits(Weights[k]));
        }
    }
}

void TRhythmDialog::ReadWeights()
{
    for (std::size_t k = 0; k < kCodes; ++k) {
        if (bars_[k] != nullptr) {
            // A missing bar keeps its previous weight. The cast loses nothing while the bar stays
            // in its range of 0 to 99.
            Weights[k] = static_cast<std::uint8_t>(bars_[k]->GetPosition());
        }
    }
}

void TRhythmDialog::Ok()
{
    RhythmTable& table = songState().ScratchTrack.rhythmTable;
    table.clear();
    ReadWeights();
    // Zero weights get no entry: 0, 40, 0, 10, 0, 0 becomes two entries, length 1 with 40 and
    // length 3 with 10.
    for (std::size_t k = 0; k < kCodes; ++k) {
        if (Weights[k] != 0) {
            table.add({WeightEntry::kFromNone, static_cast<std::uint8_t>(k), Weights[k]});
        }
    }
    TDialog::Ok();
}

void TRhythmDialog::ApplyPreset(Shape shape)
{
    // Scrolling does not update Weights, so without this read the preset would start from stale
    // values.
    ReadWeights();
    DistributionPreset preset(Weights, songState().random);
    (preset.*shape)();
    ShowWeights();
}

void TRhythmDialog::RefreshDisplay(int code)
{
    // Takes the number from the bar itself, because Weights is not current while the user scrolls.
    const auto index = static_cast<std::size_t>(code);
    if (bars_[index] != nullptr && displays_[index] != nullptr) {
        displays_[index]->SetText(twoDigits(bars_[index]->GetPosition()));
    }
}

void TRhythmDialog::HandleHelp()
{
    ShowHelpTopic(*this, kHelpTopic);
}

} // namespace stochord
