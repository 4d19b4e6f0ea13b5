/*
 * Checks the main menu and the keyboard shortcut table as plain data, without opening a window.
 * One test flattens the popups into a single list and compares it row by row with literal values,
 * and another does the same for the shortcut entries. The last test joins the two tables by
 * command number, so a shortcut without a menu item, or a menu text that shows a wrong key, fails.
 * The tests share no state: they fetch the tables themselves through mainMenuTemplate() and
 * mainAccelerators().
 */
#include "resources/MenuTemplate.h"
#include "resources/CommandIds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace stochord::res {
namespace {

// One menu line with the text of its popup repeated beside it, so nested popups can be compared as
// one flat list.
struct ExpectedItem {
    std::string popup;
    int command;
    std::string text;
    bool grayed;
};

TEST(MainMenuTemplate, HoldsEveryItemInOrderWithItsTextAndStartState)
{
    // The numbers are literals, not the CM_ names, so renumbering a command fails here even if
    // menu and constants still agree.
    const std::vector<ExpectedItem> expected{
        {"&File", 105, "&New\tCtrl+N", false},
        {"&File", 106, "&Open...\tCtrl+O", false},
        {"&File", 107, "&Save\tCtrl+S", true},
        {"&File", 108, "Save &as...\tCtrl+A", true},
        {"&File", 114, "&Learn from MIDI File...", false},
        {"&File", 125, "Export Take as A&udio...", true},
        {"&File", 0, "", false},
        {"&File", 109, "E&xit\tAlt+F4", false},
        {"&Edit", 120, "&Undo\tCtrl+Z", true},
        {"&Edit", 121, "Re&do\tCtrl+Y", true},
        {"&Edit", 0, "", false},
        {"&Edit", 103, "&Random Probabilities...\tCtrl+R", false},
        {"&Edit", 113, "Conditional &Probabilities...\tCtrl+P", false},
        {"&Edit", 115, "&Sound Output...", false},
        {"&Edit", 0, "", false},
        {"&Edit", 140, "Middle C Named C&5", false},
        {"&Edit", 141, "Middle C Named C&4", false},
        {"&Edit", 142, "Middle C Named C&3", false},
        {"&Take", 136, "&Generate\tF5", false},
        {"&Take", 137, "Pla&y/Stop\tSpace", true},
        {"&Take", 0, "", false},
        {"&Take", 130, "&Previous Take\tAlt+Left", true},
        {"&Take", 131, "&Next Take\tAlt+Right", true},
        {"&Take", 132, "Play Take &Again", true},
        {"&Take", 133, "&Export Take as MIDI...", true},
        {"&Take", 134, "Take &History...", true},
        {"&Take", 0, "", false},
        {"&Take", 135, "&Release Kept Tracks", true},
        {"&Help", 110, "&Index\tF1", false},
        {"&Help", 111, "&About Stochord...", false},
    };

    const MenuTemplate& menu = mainMenuTemplate();

    EXPECT_EQ(menu.name, "MN_STOCHORD");
    std::vector<ExpectedItem> actual;
    for (const PopupTemplate& popup : menu.popups) {
        for (const MenuItemTemplate& item : popup.items) {
            // Popup order, then item order: index i must mean the same line in both lists.
            actual.push_back({std::string(popup.text), item.command, std::string(item.text), item.grayed});
        }
    }
    // Commands are told apart by number alone: two items on one number would both run one handler.
    std::set<int> commands;
    // insert() gives false for a number already present. The test for 0 comes first and keeps 0
    // out of the set, because several rows carry it.
    for (const ExpectedItem& item : actual)
        EXPECT_TRUE(item.command == 0 || commands.insert(item.command).second)
            << item.text << " shares command " << item.command;
    // Must stop the test on a mismatch: the loop below indexes both lists by the expected size.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("item " + std::to_string(i));
        EXPECT_EQ(actual[i].popup, expected[i].popup);
        EXPECT_EQ(actual[i].command, expected[i].command);
        EXPECT_EQ(actual[i].text, expected[i].text);
        EXPECT_EQ(actual[i].grayed, expected[i].grayed);
    }
}

TEST(MainAccelerators, ListEntriesInTableOrderWithControlCharactersAndFunctionKeys)
{
    // For the character kinds, key is the letter's place in the alphabet, so Ctrl+O is 15; for
    // VirtualKey it is the function key's number, so F4 is 4.
    struct Row {
        AcceleratorKind kind;
        int key;
        bool alt;
        int command;
    };
    // Undo and the first Redo row both have key 26 and differ only in kind. Redo appears twice,
    // since a command may have several keys.
    const std::vector<Row> expected{
        {AcceleratorKind::Character, 15, false, CM_OPEN},          // Ctrl+O
        {AcceleratorKind::Character, 14, false, CM_NEW},           // Ctrl+N
        {AcceleratorKind::VirtualKey, 4, true, CM_EXIT},           // Alt+F4
        {AcceleratorKind::Character, 1, false, CM_SAVEAS},         // Ctrl+A
        {AcceleratorKind::Character, 19, false, CM_SAVE},          // Ctrl+S
        {AcceleratorKind::VirtualKey, 1, false, CM_HELPINDEX},     // F1
        {AcceleratorKind::VirtualKey, 5, false, CM_TAKE_GENERATE}, // F5
        {AcceleratorKind::Character, 16, false, CM_CONDITIONAL},   // Ctrl+P
        {AcceleratorKind::Character, 18, false, CM_RANDOM},        // Ctrl+R
        {AcceleratorKind::ShiftedCharacter, 26, false, CM_REDO},   // Ctrl+Shift+Z
        {AcceleratorKind::Character, 26, false, CM_UNDO},          // Ctrl+Z
        {AcceleratorKind::Character, 25, false, CM_REDO},          // Ctrl+Y
        {AcceleratorKind::ArrowKey, kArrowLeft, true, CM_TAKE_PREVIOUS},
        {AcceleratorKind::ArrowKey, kArrowRight, true, CM_TAKE_NEXT},
    };

    const AcceleratorTable& table = mainAccelerators();

    EXPECT_EQ(table.name, "AC_STOCHORD");
    // Guards the indexing of table.entries below.
    ASSERT_EQ(table.entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        EXPECT_EQ(table.entries[i].kind, expected[i].kind);
        EXPECT_EQ(table.entries[i].key, expected[i].key);
        EXPECT_EQ(table.entries[i].alt, expected[i].alt);
        EXPECT_EQ(table.entries[i].command, expected[i].command);
    }
}

TEST(MainAccelerators, EveryCommandHasAMenuItemWhoseShortcutTextNamesOneOfItsKeys)
{
    // Spells an entry the way the menu texts spell their shortcuts, so the two can be compared as
    // strings.
    const auto keyText = [](const AcceleratorTemplate& entry) {
        switch (entry.kind) {
        case AcceleratorKind::Character:
            // Key 15 gives 'A' - 1 + 15, which is 'O'. This holds for keys 1 to 26.
            return "Ctrl+" + std::string(1, static_cast<char>('A' - 1 + entry.key));
        case AcceleratorKind::ShiftedCharacter:
            return "Ctrl+Shift+" + std::string(1, static_cast<char>('A' - 1 + entry.key));
        case AcceleratorKind::ArrowKey: {
            const char* const arrows[] = {"Left", "Right", "Up", "Down"};
            // The names must stand in the order of the key codes counted from kArrowLeft, which
            // itself gives index 0.
            return std::string(entry.alt ? "Alt+" : "") + arrows[entry.key - kArrowLeft];
        }
        case AcceleratorKind::VirtualKey:
            break;
        }
        // Function keys arrive here: key 4 with alt gives "Alt+F4".
        return std::string(entry.alt ? "Alt+" : "") + "F" + std::to_string(entry.key);
    };
    const MenuTemplate& menu = mainMenuTemplate();
    for (const AcceleratorTemplate& entry : mainAccelerators().entries) {
        bool found = false;
        for (const PopupTemplate& popup : menu.popups) {
            for (const MenuItemTemplate& item : popup.items) {
                if (item.command != entry.command)
                    continue;
                found = true;
                const std::string text(item.text);
                // "E&xit\tAlt+F4" gives "Alt+F4". Without a tab, find() returns npos, adding 1
                // wraps to 0, and the whole text is compared, which then matches no key.
                const std::string shown = text.substr(text.find('\t') + 1);
                bool named = false;
                // Any key of the same command will do: the menu shows only "Ctrl+Y" for Redo, so
                // its Ctrl+Shift+Z entry passes through the other Redo entry.
                for (const AcceleratorTemplate& other : mainAccelerators().entries)
                    named = named || (other.command == entry.command && keyText(other) == shown);
                EXPECT_TRUE(named) << text;
            }
        }
        // Needed apart from the check above, which does not run at all when no item has the
        // command.
        EXPECT_TRUE(found) << "command " << entry.command << " " << keyText(entry);
    }
}

} // namespace
} // namespace stochord::res
