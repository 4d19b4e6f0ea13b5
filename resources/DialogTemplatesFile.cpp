/*
 * Builds the templates of the two dialogs that pick a file name, one for opening and one for
 * saving. Each function returns a finished DialogTemplate by value: id, title, place, size, style,
 * the controls in order, then the font. Controls that both dialogs have keep the same id in each,
 * and the aliases and list flags are shared too.
 */
#include "resources/CommandIds.h"
#include "resources/DialogTemplateParts.h"

namespace stochord::res::detail {

namespace {
constexpr ControlKind Button = ControlKind::PushButton;
constexpr ControlKind List = ControlKind::ListBox;
constexpr std::uint32_t kListFlags = kBorder | kVScroll | kTabStop | kNotify;
} // namespace

DialogTemplate fileOpenDialog()
{
    // A label with a mnemonic stands right before the control it leads to, so "File&name:"
    // precedes field 4095 and "&Files:" precedes list 4093. A control put in between would break
    // that pairing.
    DialogTemplate d{
        DLG_FILE_OPEN,
        "File Open",
        20,
        20,
        194,
        132,
        kDialogSystemMenu,
        {
            label("File&name:", 6, 6, 36, 9),
            edit(4095, 44, 4, 98, 12, 0, kBorder | kTabStop),
            label("Directory:", 6, 20, 36, 9),
            control(ControlKind::StaticText, 4094, "", 44, 20, 98, 9),
            label("&Files:", 6, 32, 64, 9),
            control(List, 4093, "", 6, 42, 66, 84, kListFlags),
            label("&Directories:", 78, 32, 64, 9),
            control(List, 4092, "", 78, 42, 64, 84, kListFlags),
            shade(4096, "", 148, 4, 2, 122, kShadeVerticalDip),
            control(Button, kIdOk, "&OK", 156, 6, 32, 20, kDefault | kTabStop),
            control(Button, kIdCancel, "&Cancel", 156, 32, 32, 20, kTabStop),
        },
        "Helv",
        8,
    };
    return d;
}

// The dialog is 30 units narrower (164 against 194), and the directory list widens from 64 to 114
// into the freed room: it ends at 120, 6 before the shade at 126. Since 4093 is a list in one
// dialog and a shade in the other, an id alone doesn't tell what the control is.
DialogTemplate fileSaveAsDialog()
{
    // The same as File Open without the list of files; the shade takes the freed id 4093.
    DialogTemplate d{
        DLG_FILE_SAVE_AS,
        "File Save As",
        20,
        20,
        164,
        132,
        kDialogSystemMenu,
        {
            label("File&name:", 6, 6, 36, 9),
            edit(4095, 44, 4, 76, 12, 0, kBorder | kTabStop),
            label("Directory:", 6, 20, 36, 9),
            control(ControlKind::StaticText, 4094, "", 44, 20, 76, 9),
            label("&Directories:", 6, 32, 64, 9),
            control(List, 4092, "", 6, 42, 114, 84, kListFlags),
            shade(4093, "", 126, 4, 2, 122, kShadeVerticalDip),
            control(Button, kIdOk, "&OK", 132, 6, 32, 20, kDefault | kTabStop),
            control(Button, kIdCancel, "&Cancel", 132, 32, 32, 20, kTabStop),
        },
        "Helv",
        8,
    };
    return d;
}

} // namespace stochord::res::detail
