/*
 * Turns a dialog template's shade style number into one of three looks, then builds the
 * ShadeWidget with it and remembers it for Style().
 */
#include "platform/TShade.h"

#include "platform/ShadeWidget.h"
#include "platform/TDialog.h"

#include <QDialog>

namespace stochord {

ShadeStyle TShade::styleFromTemplate(std::uint32_t shadeStyle)
{
    // The 0x8000 bit decides alone: 0x8002 gives GroupFrame, while 2 gives DipLine and 9 gives
    // Box.
    if ((shadeStyle & 0x8000u) != 0) {
        return ShadeStyle::GroupFrame;
    }
    return shadeStyle == 2 || shadeStyle == 3 || shadeStyle == 4 ? ShadeStyle::DipLine : ShadeStyle::Box;
}

TShade::TShade(TDialog& dialog, const res::ControlTemplate& control)
    : TControl(
          dialog, control,
          new ShadeWidget(styleFromTemplate(control.shadeStyle),
                          QString::fromUtf8(control.text.data(), static_cast<qsizetype>(control.text.size())),
                          dialog.DialogWidget())),
      style_(styleFromTemplate(control.shadeStyle))
{
}

} // namespace stochord
