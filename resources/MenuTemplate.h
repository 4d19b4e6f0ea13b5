#pragma once

#include <string_view>
#include <vector>

namespace stochord::res {

struct MenuItemTemplate {
    int command;           // 0 for a separator
    std::string_view text; // with "&" mnemonics and "\t" before the shortcut text
    bool grayed = false;   // state at program start
};

struct PopupTemplate {
    std::string_view text;
    std::vector<MenuItemTemplate> items;
};

struct MenuTemplate {
    std::string_view name; // "MN_STOCHORD"
    std::vector<PopupTemplate> popups;
};

enum class AcceleratorKind {
    Character, // the control character a key combination produces (Ctrl+O is 15), with or without Shift
    ShiftedCharacter, // the same, only with Shift (Ctrl+Shift+Z); listed before the plain one
    VirtualKey,       // a key such as F1, optionally with Alt
    ArrowKey,         // an arrow key (kArrowLeft...), optionally with Alt
};

inline constexpr int kArrowLeft = 1;
inline constexpr int kArrowRight = 2;
inline constexpr int kArrowUp = 3;
inline constexpr int kArrowDown = 4;

struct AcceleratorTemplate {
    AcceleratorKind kind;
    int key; // the character code, the function key number for F1..F12, or kArrow...
    bool alt = false;
    int command;
};

struct AcceleratorTable {
    std::string_view name; // "AC_STOCHORD"
    std::vector<AcceleratorTemplate> entries;
};

const MenuTemplate& mainMenuTemplate();
const AcceleratorTable& mainAccelerators();

} // namespace stochord::res
