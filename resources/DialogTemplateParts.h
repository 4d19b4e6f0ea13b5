/*
 * Short ways to write one control of a dialog template, and the functions that each build one
 * whole dialog for allDialogTemplates to collect.
 */
#pragma once

// Builders shared by the DialogTemplates*.cpp files; not for use outside resources/.

#include "resources/DialogTemplate.h"

#include <string_view>
#include <vector>

namespace stochord::res::detail {

inline ControlTemplate control(ControlKind kind, int id, std::string_view text, int x, int y, int cx, int cy,
                               std::uint32_t flags = kNone)
{
    // shadeStyle and textLimit are left at 0; edit and shade below set the one they need.
    return ControlTemplate{kind, id, text, x, y, cx, cy, flags};
}

inline ControlTemplate edit(int id, int x, int y, int cx, int cy, int textLimit, std::uint32_t flags)
{
    ControlTemplate c{ControlKind::Edit, id, "", x, y, cx, cy, flags};
    c.textLimit = textLimit;
    return c;
}

inline ControlTemplate shade(int id, std::string_view text, int x, int y, int cx, int cy, std::uint32_t style)
{
    // Takes no flags, so a shade is never hidden, disabled or a tab stop.
    ControlTemplate c{ControlKind::Shade, id, text, x, y, cx, cy};
    c.shadeStyle = style;
    return c;
}

inline ControlTemplate label(std::string_view text, int x, int y, int cx, int cy, std::uint32_t flags = kNone)
{
    // The id is -1, so use control() for a text that must be found by its number.
    return ControlTemplate{ControlKind::StaticText, -1, text, x, y, cx, cy, flags};
}

// Declaring a builder here is not enough: findDialogTemplate sees a dialog only once
// allDialogTemplates lists it.
DialogTemplate aboutDialog();
DialogTemplate moreAboutDialog();
DialogTemplate playDialog();
DialogTemplate trackViewDialog();
DialogTemplate randomTrackDialog();
DialogTemplate conditionalTrackDialog();
DialogTemplate rhythmDialog();
DialogTemplate conditionalRhythmDialog();
DialogTemplate noteEditDialog();
DialogTemplate transitionGridDialog();
DialogTemplate takeHistoryDialog();
DialogTemplate fileOpenDialog();
DialogTemplate fileSaveAsDialog();
DialogTemplate soundOutputDialog();

} // namespace stochord::res::detail
