#pragma once

#include "platform/TControl.h"

#include <QRect>

namespace stochord {

// A one-line edit field. The text limit counts characters a person can type
// (0 = no limit); SetText sets any text.
class TEdit : public TControl {
public:
    TEdit(TDialog& dialog, const res::ControlTemplate& control);

    std::string GetText() const override;
    void SetText(std::string_view text) override;
    void SetTextLimit(int characters);
    int TextLimit() const;
    // Selects characters start..end-1; end -1 = to the end of the text.
    void SetSelection(int start, int end);
    void SelectAll() { SetSelection(0, -1); }
    std::string GetSelectedText() const;
    bool IsReadOnly() const;
    // Where the text shows, in the field's own coordinates: inside the frame
    // and the margins.
    QRect TextArea() const;
    // The line the text is laid out on (see EditWidget::layoutLine).
    QRect LayoutLine() const;
    // Whether the field gave up the style's frame and margins to fit its
    // widest number (fields of at most kLongestNumber characters).
    bool IsCompact() const;
    static constexpr int kLongestNumber = 3;

private:
    int limit_ = 0;
    int length_ = 0; // of the text before the edit being checked
};

} // namespace stochord
