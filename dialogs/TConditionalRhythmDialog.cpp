/*
 * Weights travel from the scratch track's rhythm table into the Weights grid at construction, on
 * to the edit fields when the window is set up, back into the grid when CanClose reads the fields,
 * and into the table again once Ok has passed the check. The grid is the working copy between
 * screen and song, so a cancelled dialog has nothing to undo. Weights lowered while loading are
 * kept in cut_, from which the notice is made.
 */
#include "dialogs/TConditionalRhythmDialog.h"

#include "dialogs/DialogHelp.h"
#include "dialogs/NoticeLine.h"
#include "dialogs/RhythmGridAccessible.h"
#include "dialogs/WeightField.h"
#include "model/MusicVocabulary.h"
#include "model/SongState.h"
#include "model/TrackLimits.h"
#include "platform/MessageBox.h"
#include "platform/TEdit.h"
#include "resources/DialogTemplate.h"

#include <QLabel>

#include <algorithm>
#include <cctype>

namespace stochord {

namespace {

constexpr int kFirstField = 1000;
constexpr unsigned kMaxWeight = track_limits::kWeight.max;
constexpr int kHelpTopic = 855;

int fieldId(std::size_t from, std::size_t to)
{
    // Row by row: from 2 to 3 is 1000 + 12 + 3 = 1015, and the last field, from 5 to 5, is 1035.
    return kFirstField + static_cast<int>(6 * from + to);
}

} // namespace

TConditionalRhythmDialog::TConditionalRhythmDialog(TWindow* parent, int resourceId)
    : TDialog(parent, resourceId)
{
    RhythmGridFields widgets{};
    QStringList lengths;
    for (std::size_t f = 0; f < kCodes; ++f) {
        for (std::size_t t = 0; t < kCodes; ++t) {
            fields_[f][t] = ControlAs<TEdit>(fieldId(f, t));
            // A pair without a control or widget stays null in `widgets`, which is the form
            // makeRhythmGridTable expects for a missing field.
            if (fields_[f][t] != nullptr && fields_[f][t]->Widget() != nullptr) {
                widgets[f][t] = fields_[f][t]->Widget();
                // Read as a cell of the grid: its row, its column.
                fields_[f][t]->Widget()->setAccessibleName(
                    QStringLiteral("from %1 to %2")
                        .arg(rhythmName(static_cast<unsigned>(f)).data(),
                             rhythmName(static_cast<unsigned>(t)).data()));
            }
        }
        const std::string_view length = rhythmName(static_cast<unsigned>(f));
        lengths << QString::fromUtf8(length.data(), static_cast<qsizetype>(length.size()));
    }
    makeRhythmGridTable(widgets, lengths);
    // The grid is loaded before the window exists. Lengths outside 0..5 come
    // only from a song file; they are never used as an index and OK drops them
    // with the rest of the old table.
    for (const WeightEntry& entry : songState().ScratchTrack.rhythmTable.entries()) {
        if (entry.from < kCodes && entry.to < kCodes) {
            // Two-digit fields cannot show 100 and up, and the check refuses
            // it: such a weight comes in as 99, and the dialog says so.
            Weights[entry.from][entry.to] =
                static_cast<std::uint8_t>(std::min<unsigned>(entry.weight, kMaxWeight));
            // A later entry for the same pair overwrites the weight, so a cut noted for an earlier
            // one no longer holds. Stored weights 150 and then 40 leave 40 and no cut; 150 and
            // then 120 leave 99 and one cut that remembers 120.
            std::erase_if(cut_, [&](const Cut& c) { return c.from == entry.from && c.to == entry.to; });
            if (entry.weight > kMaxWeight) {
                cut_.push_back({entry.from, entry.to, entry.weight});
            }
        }
    }
    BindClick(res::kIdHelp, [this] { HandleHelp(); });
}

TConditionalRhythmDialog::~TConditionalRhythmDialog()
{
    ReleaseHelpFile(*this);
}

void TConditionalRhythmDialog::SetupWindow()
{
    TDialog::SetupWindow();
    ShowWeights();
    if (!cut_.empty()) {
        notice_ = showNoticeLine(*DialogWidget(), QString::fromStdString(NoticeText()));
    }
}

std::string TConditionalRhythmDialog::NoticeText() const
{
    const auto name = [](std::size_t code) {
        std::string text(rhythmShortName(static_cast<unsigned>(code)));
        // The cast to unsigned char is needed because toupper is undefined for negative char
        // values.
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        return text;
    };
    // Only the first cut is described by name and stored weight; the others show in the count
    // alone.
    const Cut* one = cut_.empty() ? nullptr : &cut_.front();
    const std::string what = one == nullptr ? "" : "from " + name(one->from) + " to " + name(one->to);
    return clampedWeightsNotice(static_cast<int>(cut_.size()), one == nullptr ? 0 : one->stored,
                                QString::fromStdString(what))
        .toStdString();
}

void TConditionalRhythmDialog::ShowWeights()
{
    for (std::size_t f = 0; f < kCodes; ++f) {
        for (std::size_t t = 0; t < kCodes; ++t) {
            if (fields_[f][t] != nullptr) {
                fields_[f][t]->SetText(weightFieldText(Weights[f][t]));
            }
        }
    }
}

void TConditionalRhythmDialog::ReadWeights()
{
    for (std::size_t f = 0; f < kCodes; ++f) {
        for (std::size_t t = 0; t < kCodes; ++t) {
            // A pair without a field keeps the weight loaded from the table, so the check still
            // counts it and Ok writes it back.
            if (fields_[f][t] != nullptr) {
                Weights[f][t] = weightFieldValue(fields_[f][t]->GetText());
            }
        }
    }
}

bool TConditionalRhythmDialog::CanClose()
{
    // The check works on the grid, so what was typed has to be brought in first.
    ReadWeights();
    bool valid = true;
    unsigned sum = 0;
    for (const auto& row : Weights) {
        // One message per bad row; the weights before the bad one still count.
        for (const std::uint8_t weight : row) {
            if (weight > kMaxWeight) {
                ReportError(nullptr, "Invalid Rhythm.  Please Correct.");
                valid = false;
                // Leaves this row only; later rows are still checked and added. A row of 10, 100,
                // 20 adds 10. If the bad weight comes before all other non-zero ones and no other
                // row adds any, the sum stays 0 and the second message follows.
                break;
            }
            sum += weight;
        }
    }
    if (sum == 0) {
        ReportError(nullptr, "No Rhythm's Assigned!");
        valid = false;
    }
    return valid;
}

void TConditionalRhythmDialog::Ok()
{
    if (!CanClose()) {
        return;
    }
    TDialog::Ok();
    RhythmTable& table = songState().ScratchTrack.rhythmTable;
    table.clear();
    for (std::size_t f = 0; f < kCodes; ++f) {
        for (std::size_t t = 0; t < kCodes; ++t) {
            // Zeros are not stored: a missing entry loads as 0 again, because the grid starts out
            // zeroed.
            if (Weights[f][t] != 0) {
                table.add({static_cast<std::uint8_t>(f), static_cast<std::uint8_t>(t), Weights[f][t]});
            }
        }
    }
}

void TConditionalRhythmDialog::HandleHelp()
{
    ShowHelpTopic(*this, kHelpTopic);
}

} // namespace stochord
