/*
 * Computes label and cell sizes for a grid of square cells from the font, the label texts and the
 * room there is. gridLayout measures with small labels first and lets the resulting cell choose
 * the final label size; layoutWith does one such measurement.
 */
#include "dialogs/TransitionGridLayout.h"

#include <QFontMetrics>

#include <algorithm>

namespace stochord {

namespace {

constexpr int kLabelPadding = 6;
constexpr int kTinyLabel = 8;  // label pixels beside the smallest cells
constexpr int kSmallLabel = 9; // label pixels beside small cells
constexpr int kLargeLabel = 11;
constexpr int kLargeLabelFrom = 16;
constexpr int kSmallestCell = 3;

GridLayout layoutWith(int labelPixels, QSize size, int rows, int columns, const std::vector<QString>& labels,
                      QFont font, int fixedCell)
{
    font.setPixelSize(labelPixels);
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString& label : labels) {
        widest = std::max(widest, metrics.horizontalAdvance(label));
    }
    // One pixel is kept for the closing line, and the division rounds down: 200 wide with 40 for
    // labels and 12 columns gives 159 / 12 = 13.
    const auto cellFor = [&](int left, int top) {
        if (fixedCell > 0) {
            return fixedCell;
        }
        const int across = (size.width() - left - 1) / std::max(columns, 1);
        const int down = (size.height() - top - 1) / std::max(rows, 1);
        return std::max(kSmallestCell, std::min(across, down));
    };
    GridLayout layout;
    layout.labelPixels = labelPixels;
    layout.labelWidth = widest + kLabelPadding + kLabelMark;
    const int upright = metrics.height() + kLabelPadding + kLabelMark;
    // Tested with the cell that upright labels would leave. Turned labels take the widest label's
    // width as height, which can shrink the cell, so it is computed again below.
    if (widest + 2 <= cellFor(layout.labelWidth, upright)) {
        layout.labelHeight = upright;
        layout.upright = true;
    } else {
        layout.labelHeight = widest + kLabelPadding + kLabelMark;
    }
    layout.cell = cellFor(layout.labelWidth, layout.labelHeight);
    return layout;
}

} // namespace

GridLayout gridLayout(QSize size, int rows, int columns, const std::vector<QString>& labels,
                      const QFont& font, int fixedCell)
{
    const GridLayout small = layoutWith(kSmallLabel, size, rows, columns, labels, font, fixedCell);
    // A trial cell of 8 gets tiny labels, 9 to 15 keeps the small ones, and 16 or more takes large
    // ones.
    if (small.cell < kSmallLabel) {
        return layoutWith(kTinyLabel, size, rows, columns, labels, font, fixedCell);
    }
    if (small.cell < kLargeLabelFrom) {
        return small;
    }
    return layoutWith(kLargeLabel, size, rows, columns, labels, font, fixedCell);
}

QSize gridExtent(const GridLayout& layout, int rows, int columns)
{
    return {layout.labelWidth + columns * layout.cell + 1, layout.labelHeight + rows * layout.cell + 1};
}

} // namespace stochord
