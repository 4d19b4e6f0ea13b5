/*
 * Lists the takes of a history it only refers to, so the history must outlive the dialog and stay
 * unchanged while it is open. Rows are added in history order, which makes a row's index the
 * history position; SetupWindow() uses this to select the current take and Ok() to return the
 * chosen one. A double-click takes the same path as OK.
 */
#include "app/TTakeHistoryDialog.h"

#include "platform/TListBox.h"
#include "resources/CommandIds.h"

#include <algorithm>
#include <ctime>

namespace stochord {

TTakeHistoryDialog::TTakeHistoryDialog(TWindow* parent, const TakeHistory& history)
    : TDialog(parent, DLG_TAKE_HISTORY), history_(history)
{
    // A double-click shows that take at once.
    BindNotify(kTakeHistoryList, [this](int code) {
        if (code == kNotifyDoubleClick)
            Ok();
    });
}

std::string TTakeHistoryDialog::LineOf(const TakeRecord& record)
{
    const std::time_t time = std::chrono::system_clock::to_time_t(record.time);
    std::tm local{};
    localtime_r(&time, &local);
    char clock[16] = {};
    std::strftime(clock, sizeof clock, "%H:%M:%S", &local);
    // Fixed-width fields, drawn in a fixed-pitch font, line up in columns.
    const auto field = [](std::string text, std::size_t width) {
        // Keeps at least one blank after the text: "Take 3" is padded to 11 characters, while a
        // text of 12 grows to 13 rather than being cut or touching the next field.
        text.resize(std::max(width, text.size() + 1), ' ');
        return text;
    };
    std::string line = field("Take " + std::to_string(record.number), 11) + field(clock, 10) +
                       field(std::to_string(record.notes) + (record.notes == 1 ? " note" : " notes"), 15);
    if (record.kept.empty())
        return line + "no track kept";
    line += "kept ";
    for (std::size_t i = 0; i < record.kept.size(); ++i) {
        if (i > 0)
            line += ", ";
        // Tracks are stored from 0 and shown from 1; take numbers are shown as stored.
        line += std::to_string(record.kept[i].track + 1) + " (take " +
                std::to_string(record.kept[i].fromTake) + ")";
    }
    return line;
}

void TTakeHistoryDialog::SetupWindow()
{
    auto* list = ControlAs<TListBox>(kTakeHistoryList);
    if (list == nullptr)
        return;
    list->SetFixedPitch(true);
    for (std::size_t i = 0; i < history_.size(); ++i)
        list->AddString(LineOf(history_.at(i)));
    if (const auto current = history_.currentPosition())
        list->SetSelIndex(static_cast<int>(*current));
}

// The selection is read before the base class ends the dialog. With no row selected chosen_ stays
// empty, yet the dialog still closes.
void TTakeHistoryDialog::Ok()
{
    if (const auto* list = ControlAs<TListBox>(kTakeHistoryList); list != nullptr && list->GetSelIndex() >= 0)
        chosen_ = static_cast<std::size_t>(list->GetSelIndex());
    TDialog::Ok();
}

} // namespace stochord
