#pragma once

#include "platform/TControl.h"

namespace stochord {

enum class ShadeStyle {
    Box,        // 1: a sunken box
    DipLine,    // 2: a horizontal or vertical dip line (by its shape)
    GroupFrame, // 0x8001 and the other 0x8000 styles: a frame with its caption
};

// "BorShade": frames and dip lines of the custom-control look.
class TShade : public TControl {
public:
    TShade(TDialog& dialog, const res::ControlTemplate& control);

    ShadeStyle Style() const { return style_; }
    static ShadeStyle styleFromTemplate(std::uint32_t shadeStyle);

private:
    ShadeStyle style_;
};

} // namespace stochord
