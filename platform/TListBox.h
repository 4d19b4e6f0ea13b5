#pragma once

#include "platform/TControl.h"
#include "platform/TabListDelegate.h"

#include <vector>

namespace stochord {

// A list box in insertion order. Tabs in entries move to the next tab stop;
// stops stand every 32 horizontal dialog units (8 average characters). A
// person's selection change sends notification 1, a double click 2; the
// program's own calls send nothing.
class TListBox : public TControl {
public:
    TListBox(TDialog& dialog, const res::ControlTemplate& control);

    // Index of the new entry.
    int AddString(std::string_view text);
    // index -1 appends. Returns the index, or -1 when index is out of range.
    int InsertString(std::string_view text, int index);
    // Returns the number of entries left, or -1 when index is out of range.
    int DeleteString(int index);
    void ClearList();
    int GetCount() const;
    // -1 when nothing is selected.
    int GetSelIndex() const;
    // -1 clears the selection. Returns the index, or -1 when out of range.
    int SetSelIndex(int index);
    // Empty when out of range.
    std::string GetString(int index) const;
    // What a screen reader says for an entry in place of its text (a line of
    // columns read as a sentence); empty: its text. Out of range: nothing.
    void SetSpokenText(int index, std::string_view text);
    std::string GetSelString() const { return GetString(GetSelIndex()); }

    // Fixed-pitch font for column layouts made with blanks.
    void SetFixedPitch(bool fixed);
    bool IsFixedPitch() const;
    // Pixels between tab stops in the current font.
    int TabStopWidth() const;
    // Draws entries as fields in columns (see ListColumn), in the list's
    // own font; none = the text as it is.
    void SetColumns(std::vector<ListColumn> columns);
    std::vector<ListColumn> Columns() const;
};

} // namespace stochord
