/*
 * Builds the one-sentence hint for a song without tracks out of the live menu and dialog
 * templates, so that renaming an item or a button there changes the hint too. emptySongHint looks
 * up two commands and one button by number, and each text found passes through shown before it is
 * joined in.
 */
#include "app/EmptySongHint.h"

#include "dialogs/TTrackViewDialog.h"
#include "resources/CommandIds.h"
#include "resources/DialogTemplate.h"
#include "resources/MenuTemplate.h"

#include <string_view>

namespace stochord {

namespace {

// A menu or button text as a person reads it: no mnemonic marks, no shortcut.
std::string shown(std::string_view text)
{
    text = text.substr(0, text.find('\t'));
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The character after a mark is copied unread, so "&Edit" gives "Edit" and "A&&B" gives
        // "A&B"; a mark at the very end stays.
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
        }
        plain += text[i];
    }
    return plain;
}

struct Found {
    std::string popup;
    std::string item;
};

Found menuItem(int command)
{
    for (const res::PopupTemplate& popup : res::mainMenuTemplate().popups) {
        for (const res::MenuItemTemplate& item : popup.items) {
            if (item.command == command) {
                return {shown(popup.text), shown(item.text)};
            }
        }
    }
    // An unknown command gives two empty strings, which leave gaps in the sentence rather than
    // stop it.
    return {};
}

std::string trackViewButton(int id)
{
    if (const res::DialogTemplate* trackView = res::findDialogTemplate(DLG_TRACK_VIEW);
        trackView != nullptr) {
        for (const res::ControlTemplate& control : trackView->controls) {
            if (control.id == id) {
                return shown(control.text);
            }
        }
    }
    return {};
}

} // namespace

std::string emptySongHint()
{
    const Found random = menuItem(CM_RANDOM);
    const Found conditional = menuItem(CM_CONDITIONAL);
    return "No tracks. " + random.popup + ", " + random.item + " or " + conditional.item + ", then " +
           trackViewButton(TTrackViewDialog::kAddId) + ".";
}

} // namespace stochord
