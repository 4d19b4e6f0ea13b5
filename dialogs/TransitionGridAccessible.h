#pragma once

namespace stochord {

class TransitionGridWidget;

// The transition grid as a screen reader reads it: a table with a row header
// per value played and a column header per value that follows; each cell
// reads "from C4 to E4: 38". The cursor's cell is the focused one. Installed
// once, by the first grid.
void installTransitionGridAccessibility();

// The grid's cursor moved, or the weight of cell (row, column) changed.
void announceGridCursor(TransitionGridWidget& grid);
void announceGridCell(TransitionGridWidget& grid, int row, int column);

} // namespace stochord
