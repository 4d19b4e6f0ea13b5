#pragma once

#include "platform/TControl.h"

namespace stochord {

// A drop-down list, or with an edit part a drop-down combo. A person's choice
// of an entry sends notification 1; the program's calls send nothing.
class TComboBox : public TControl {
public:
    TComboBox(TDialog& dialog, const res::ControlTemplate& control);

    bool HasEditPart() const;
    int AddString(std::string_view text);
    void ClearList();
    int GetCount() const;
    int GetSelIndex() const;    // -1 when none
    int SetSelIndex(int index); // -1 clears; returns the index or -1
    std::string GetString(int index) const;
    // Selects the first entry that begins with `text`, ignoring case ("1 "
    // selects "1 " but not "10"). Without a match a combo shows `text` in its
    // edit part with no entry selected, and a drop-down list keeps its
    // selection. Returns the selected index or -1.
    int SetSelString(std::string_view text);
    // The edit part (combo) or the selected entry (list; empty when none).
    std::string GetText() const override;
    // Combo: the edit part. List: as SetSelString.
    void SetText(std::string_view text) override;
    void SetTextLimit(int characters); // combo edit part
};

} // namespace stochord
