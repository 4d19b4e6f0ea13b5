/*
 * Builds the Take History dialog: a list of takes under its caption, with Show and Cancel below.
 */
#include "resources/CommandIds.h"
#include "resources/DialogTemplateParts.h"

namespace stochord::res::detail {

// The template gives the list no lines, so they have to be added at run time. List and Cancel
// button share the right edge at 254, 6 units inside the dialog.
DialogTemplate takeHistoryDialog()
{
    // One line a take, newest last; OK shows the chosen one.
    DialogTemplate d{
        DLG_TAKE_HISTORY,
        "Take History",
        20,
        20,
        260,
        150,
        kDialogSystemMenu,
        {
            label("&Takes since the program started:", 6, 6, 200, 9),
            control(ControlKind::ListBox, kTakeHistoryList, "", 6, 17, 248, 106,
                    kBorder | kVScroll | kTabStop | kNotify),
            control(ControlKind::PushButton, kIdOk, "&Show", 150, 128, 50, 16, kDefault | kTabStop),
            control(ControlKind::PushButton, kIdCancel, "&Cancel", 204, 128, 50, 16, kTabStop),
        },
        "Helv",
        8,
    };
    return d;
}

} // namespace stochord::res::detail
