#pragma once

#include "platform/TControl.h"

namespace stochord {

// Static text, plain or "BorStatic"; also the plain black frame.
class TStatic : public TControl {
public:
    TStatic(TDialog& dialog, const res::ControlTemplate& control);

    std::string GetText() const override;
    void SetText(std::string_view text) override;
};

} // namespace stochord
