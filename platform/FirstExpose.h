#pragma once

#include <chrono>
#include <functional>

class QWidget;

namespace stochord {

// Runs `work` once, from the event loop, after `window` (a top-level widget)
// is first on the screen: what the first frame does not need waits until the
// window has been mapped and exposed. A window that is never exposed gets
// `work` after `latest` all the same; a window gone by then gets nothing.
void runOnceExposed(QWidget& window, std::function<void()> work,
                    std::chrono::milliseconds latest = std::chrono::seconds(2));

} // namespace stochord
