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

// Small labels beside small cells; once the cells are large, labels of the
// dialog's size. Column labels stand upright when they fit across a cell.
GridLayout gridLayout(QSize size, int rows, int columns, const std::vector<QString>& labels,
                      const QFont& font);

} // namespace stochord
