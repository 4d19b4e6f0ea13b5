#pragma once

#include <QPoint>

#include <functional>

class QWidget;

namespace stochord {

// What a context menu request at a point gets.
enum class GridOffer { None, Disabled, Enabled };

// The item that opens the transition grid.
inline constexpr const char* kTransitionGridItem = "Transition &Grid...";

// A context menu on `host` with the one item "Transition Grid...", where
// `offer` says so. It gets the point (in the host's coordinates; in a scroll
// area's viewport's) and whether the mouse asked (or the keyboard). The menu
// pops up without a modal wait; choosing the item calls `open`.
void offerTransitionGridMenu(QWidget& host, std::function<GridOffer(QPoint, bool)> offer,
                             std::function<void()> open);

// Ctrl+G anywhere in the window of `host` calls `open`.
void offerTransitionGridShortcut(QWidget& host, std::function<void()> open);

} // namespace stochord
