#pragma once

#include <QCursor>

namespace stochord {

// Shows the busy cursor (cursor resource 1234, hot spot at the top left) for
// as long as it lives, then brings back the cursor shown before. Nests.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    // The cursor itself; the wait cursor when the picture is missing.
    static QCursor cursor();
};

} // namespace stochord
