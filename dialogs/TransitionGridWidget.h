#pragma once

#include "dialogs/TransitionGridLayout.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

namespace stochord {

// A table of weights 0..99 drawn as a heat map: rows are the value played,
// columns the value that follows. A person paints with the mouse (left
// button: the paint weight, right button: 0, dragging paints every cell on
// the way), types a weight into the cell under the cursor, moves the cursor
// with the arrow keys and turns a cell up or down with the wheel. The owner
// hears of every change through the callbacks; the program's own calls
// (setWeight, setRow...) report nothing. Ctrl+wheel (or Ctrl with +, - and
// 0) zooms; a zoomed grid wants to be scrolled, and keeps its labels in view
// at the edges of the part that shows. Values a row leads to but that have no
// weight of their own ("dead ends") are hatched and their labels marked.
class TransitionGridWidget : public QWidget {
public:
    static constexpr std::uint8_t kMaxWeight = 99;

    // Labels: short texts drawn beside the rows and over the columns; names:
    // the full names the descriptions use. `shaded` rows and columns (the
    // black keys) get a darker label.
    struct Axis {
        std::vector<QString> labels;
        std::vector<QString> names;
        std::vector<bool> shaded;
    };

    TransitionGridWidget(int rows, int columns, QWidget* parent);

    void setAxis(const Axis& axis);
    const Axis& axis() const { return axis_; }
    // Every `octaveSpan` rows and columns a darker line; 0 draws none.
    void setOctaveSpan(int span) { octaveSpan_ = span; }
    void setPaintWeight(std::function<std::uint8_t()> source) { paintWeight_ = std::move(source); }

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    std::uint8_t weight(int row, int column) const;
    void setWeight(int row, int column, std::uint8_t weight);
    std::vector<std::uint8_t> row(int row) const;
    void setRow(int row, const std::vector<std::uint8_t>& weights);

    int currentRow() const { return currentRow_; }
    int currentColumn() const { return currentColumn_; }
    void setCurrent(int row, int column);

    // "From C4 to E4: 30".
    QString describe(int row, int column) const;
    // Where the cell's column (or its row) is a dead end, the sentence that
    // says so; empty otherwise.
    QString deadEndNote(int row, int column) const;
    // Worked out again from the weights after every change.
    const std::vector<bool>& deadEnds() const;
    // Where a cell is drawn, in widget pixels; empty outside the grid.
    QRect cellRect(int row, int column) const;
    int cellSize() const;

    // 0: the cells take the size that fits the widget (at least
    // kSmallestFitCell); otherwise the cells' size in pixels.
    int zoom() const { return zoom_; }
    void setZoom(int cell);
    static constexpr int kLargestCell = 48;

    std::function<void()> onChanged;             // a person changed a weight
    std::function<void(int, int)> onCursorMoved; // row, column
    std::function<void(int, int)> onHover;       // row, column; -1, -1 when the mouse leaves
    std::function<void()> onActivated;           // the person turned to this grid (focus, click, wheel)
    std::function<void(QPoint)> onZoomed;        // the widget point that should stay where it was on screen

    QSize sizeHint() const override;
    // The whole table at the zoom, or at the smallest fitting cell.
    QSize minimumSizeHint() const override;
    // What the labels and square cells take up in a widget of `room`, laid
    // out as the grid would lay them out there.
    QSize extentIn(QSize room) const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Cell {
        int row = -1;
        int column = -1;
        bool valid() const { return row >= 0; }
    };
    Cell cellAt(QPoint point) const;
    // Worked out again only when the size or the labels change.
    const GridLayout& layout() const;
    GridLayout layoutIn(QSize room) const;
    QPoint origin() const;
    // The part of the widget its parent shows (all of it unless scrolled):
    // labels stay at its edges.
    QRect shown() const;
    void zoomBy(int steps, QPoint anchor);

    QFont labelFont() const;
    void activated();
    // A person's change: sets the weight and tells the owner.
    void change(int row, int column, std::uint8_t weight);
    void paintLine(Cell from, Cell to, std::uint8_t weight);
    void moveCursor(int row, int column);
    void paintLabels(QPainter& painter) const;
    void paintCells(QPainter& painter) const;
    void paintDeadEnds(QPainter& painter) const;

    int rows_;
    int columns_;
    std::vector<std::uint8_t> weights_;
    Axis axis_;
    int octaveSpan_ = 0;
    std::function<std::uint8_t()> paintWeight_;
    int currentRow_ = 0;
    int currentColumn_ = 0;
    // The first digit typed into the current cell, while a second may follow.
    int pendingDigit_ = -1;
    Cell dragCell_;
    std::uint8_t dragWeight_ = 0;
    int wheelRest_ = 0;
    int zoom_ = 0;
    mutable std::vector<bool> deadEnds_;
    mutable bool deadEndsValid_ = false;
    mutable GridLayout layout_;
    mutable bool layoutValid_ = false;
};

} // namespace stochord
