/*
 * Captures the enabled state of four song commands from a window, so a test can check them in one
 * comparison.
 */
#pragma once

#include "app/TStochordWindow.h"
#include "resources/CommandIds.h"

#include <ostream>

namespace stochord::test {

// The four menu items that follow the song, as one value for comparing.
struct SongMenu {
    bool save = false;
    bool saveAs = false;
    bool random = false;
    bool conditional = false;

    friend bool operator==(const SongMenu&, const SongMenu&) = default;
    // Lets a failed GoogleTest comparison print both values readably; the flags come out as 0 or
    // 1.
    friend std::ostream& operator<<(std::ostream& out, const SongMenu& menu)
    {
        return out << "{save " << menu.save << ", save as " << menu.saveAs << ", random " << menu.random
                   << ", conditional " << menu.conditional << "}";
    }
};

inline SongMenu songMenuOf(const TStochordWindow& window)
{
    // The order must follow the fields of SongMenu: all are bool, so the compiler would accept a
    // swap.
    return {window.IsMenuItemEnabled(CM_SAVE), window.IsMenuItemEnabled(CM_SAVEAS),
            window.IsMenuItemEnabled(CM_RANDOM), window.IsMenuItemEnabled(CM_CONDITIONAL)};
}

} // namespace stochord::test
