#pragma once

#include "platform/TWindow.h"

namespace stochord {

// The window of the custom-control look: light gray background, standard
// arrow cursor, redrawn on resizing.
class TBWindow : public TWindow {
public:
    TBWindow(TWindow* parent, std::string_view title);

    void GetWindowClass(WindowClass& windowClass) override;
    std::string GetClassName() const override { return "TBWindow"; }
};

} // namespace stochord
