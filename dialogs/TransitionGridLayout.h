#pragma once

#include <QFont>
#include <QSize>
#include <QString>

#include <vector>

namespace stochord {

// Where a grid's labels end and how large its square cells are, for a widget
// of `size` with rows labelled on the left and columns on top.
struct GridLayout {
    int labelPixels = 0; // the labels' font size
    int labelWidth = 0;  // the row labels' column
    int labelHeight = 0; // the column labels' row
    int cell = 0;
    bool upright = false; // column labels standing, not turned
};

// The smallest cell the grid shrinks its cells to when it fits its table
// into the room it has; below that it wants to be scrolled.
inline constexpr int kSmallestFitCell = 8;
// The labels keep this many pixels at their outer edge for a dead end's mark.
inline constexpr int kLabelMark = 3;

// Small labels beside small cells; once the cells are large, labels of the
// dialog's size. Column labels stand upright when they fit across a cell.
// The cell is the largest that fits `size`, or `fixedCell` when that is set
// (a zoomed grid, which is then scrolled).
GridLayout gridLayout(QSize size, int rows, int columns, const std::vector<QString>& labels,
                      const QFont& font, int fixedCell = 0);

// The size a grid of `rows` x `columns` cells of `layout.cell` takes with its labels.
QSize gridExtent(const GridLayout& layout, int rows, int columns);

} // namespace stochord
