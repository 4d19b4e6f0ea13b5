#pragma once

#include "platform/TDialog.h"
#include "take/TakeHistory.h"

#include <optional>
#include <string>

namespace stochord {

// "Take History": every take the history still holds, newest last, one line
// each (take number, time, notes, kept tracks), the one shown selected.
// Show (OK) ends it with the chosen take; Chosen() says which.
class TTakeHistoryDialog : public TDialog {
public:
    TTakeHistoryDialog(TWindow* parent, const TakeHistory& history);

    void SetupWindow() override;
    void Ok() override;

    // The history position chosen with Show.
    std::optional<std::size_t> Chosen() const { return chosen_; }

    // One list line: "Take 3     18:22:05  318 notes      kept 2 (take 1)".
    static std::string LineOf(const TakeRecord& record);

private:
    const TakeHistory& history_;
    std::optional<std::size_t> chosen_;
};

} // namespace stochord
