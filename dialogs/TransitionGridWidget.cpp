/*
 * Paints a matrix of weights as coloured cells with labels and edits it by mouse, wheel and
 * keyboard. User input goes through change() and moveCursor(), which drop requests that alter
 * nothing, then store, announce to accessibility and call the owner's callbacks; setWeight(),
 * setRow() and setCurrent() skip those callbacks, so an owner can load data without hearing its
 * own changes back. Painting, hit testing and scrolling share one cached layout, and dead ends are
 * cached too: code that alters what either is computed from must clear its valid flag and request
 * a repaint.
 */
#include "dialogs/TransitionGridWidget.h"

#include "dialogs/HeatColour.h"
#include "dialogs/TransitionGridAccessible.h"
#include "dialogs/TransitionGridLayout.h"
#include "model/TransitionTables.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace stochord {

namespace {

constexpr int kWheelStep = 120;  // one notch of a mouse wheel
constexpr int kNumbersFrom = 16; // cells this large show their weight inside
constexpr int kZoomStep = 2;     // pixels per notch of Ctrl+wheel

const QColor kGridLine{205, 205, 205};
const QColor kOctaveLine{110, 110, 110};
const QColor kFrame{0, 0, 0};
const QColor kCursorFocused{0, 0, 170};
const QColor kCursorUnfocused{90, 90, 90};
const QColor kLabelPlain{255, 255, 255};
const QColor kLabelShaded{60, 60, 60};
const QColor kLabelCurrent{0, 0, 170};
const QColor kLabelCurrentUnfocused{150, 150, 205};
const QColor kDeadEnd{200, 0, 0};
// The last number is alpha, so the cell colour and the grid lines stay visible through the hatch.
const QColor kDeadEndHatch{215, 40, 40, 110};

} // namespace

// Weights lie row after row in one vector, cell (row, column) at row * columns_ + column: with 12
// columns, (2, 5) is entry 29. The cursor clamps to rows_ - 1 and columns_ - 1, so both counts
// must be at least 1.
TransitionGridWidget::TransitionGridWidget(int rows, int columns, QWidget* parent)
    : QWidget(parent), rows_(rows), columns_(columns),
      weights_(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), 0)
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends move events only while a button is held, and onHover would stay
    // silent.
    setMouseTracking(true);
    // paintEvent fills the labels and cells but not the room beyond them, so Qt must go on erasing
    // the background first.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    installTransitionGridAccessibility();
}

void TransitionGridWidget::setAxis(const Axis& axis)
{
    axis_ = axis;
    layoutValid_ = false;
    update();
}

// Positions outside the grid read as 0, so row() with a bad index gives a full row of zeros
// instead of failing.
std::uint8_t TransitionGridWidget::weight(int row, int column) const
{
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_) {
        return 0;
    }
    return weights_[static_cast<std::size_t>(row * columns_ + column)];
}

// Stores quietly: no announcement and no onChanged, which change() adds for user edits. Values are
// kept as given, not capped at kMaxWeight; the stepping code in the wheel and key handlers caps
// what it reads for that reason.
void TransitionGridWidget::setWeight(int row, int column, std::uint8_t weight)
{
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_) {
        return;
    }
    auto& stored = weights_[static_cast<std::size_t>(row * columns_ + column)];
    // When the flag is already clear, the dead ends will be worked out afresh at the next use, so
    // repainting this one cell is enough here.
    if (stored != weight && deadEndsValid_) {
        // A dead end shows on a whole row and on labels.
        deadEndsValid_ = false;
        update();
    }
    stored = weight;
    update(cellRect(row, column));
}

std::vector<std::uint8_t> TransitionGridWidget::row(int row) const
{
    std::vector<std::uint8_t> result(static_cast<std::size_t>(columns_), 0);
    for (int c = 0; c < columns_; ++c) {
        result[static_cast<std::size_t>(c)] = weight(row, c);
    }
    return result;
}

// A short vector leaves the remaining columns as they were, and surplus entries are dropped.
void TransitionGridWidget::setRow(int row, const std::vector<std::uint8_t>& weights)
{
    for (int c = 0; c < columns_ && c < static_cast<int>(weights.size()); ++c) {
        setWeight(row, c, weights[static_cast<std::size_t>(c)]);
    }
}

// Puts the cursor on the nearest cell inside the grid without calling onCursorMoved; moveCursor()
// is the variant that does. Dropping the pending digit keeps a number begun in one cell from being
// finished in another.
void TransitionGridWidget::setCurrent(int row, int column)
{
    currentRow_ = std::clamp(row, 0, rows_ - 1);
    currentColumn_ = std::clamp(column, 0, columns_ - 1);
    pendingDigit_ = -1;
    update();
    announceGridCursor(*this);
}

QString TransitionGridWidget::describe(int row, int column) const
{
    const auto name = [this](int index) {
        const auto i = static_cast<std::size_t>(index);
        return i < axis_.names.size() ? axis_.names[i] : QString::number(index);
    };
    return QStringLiteral("From %1 to %2: %3").arg(name(row), name(column)).arg(weight(row, column));
}

// Computed on first use after a change, through weight(), so a series of setWeight() calls costs
// one computation at the next paint or tooltip. The reference is to the cache itself, whose
// contents change when it is next recomputed.
const std::vector<bool>& TransitionGridWidget::deadEnds() const
{
    if (!deadEndsValid_) {
        // The namespace is spelled out because the member of the same name hides the free
        // function.
        deadEnds_ = stochord::deadEnds(static_cast<std::size_t>(rows_), static_cast<std::size_t>(columns_),
                                       [this](std::size_t r, std::size_t c) {
                                           return weight(static_cast<int>(r), static_cast<int>(c));
                                       });
        deadEndsValid_ = true;
    }
    return deadEnds_;
}

QString TransitionGridWidget::deadEndNote(int row, int column) const
{
    const std::vector<bool>& ends = deadEnds();
    const auto isEnd = [&](int v) {
        return v >= 0 && v < static_cast<int>(ends.size()) && ends[static_cast<std::size_t>(v)];
    };
    // The column wins when both are dead ends, because it is the value this cell's transition
    // leads to. For a cell from 3 to 7 with rows 3 and 7 both empty, the note speaks of 7.
    const int end = isEnd(column) ? column : isEnd(row) ? row : -1;
    if (end < 0) {
        return {};
    }
    const auto index = static_cast<std::size_t>(end);
    const QString name = index < axis_.names.size() ? axis_.names[index] : QString::number(end);
    return QStringLiteral("%1 is a dead end: its row has no weight, so the track stops there.").arg(name);
}

QFont TransitionGridWidget::labelFont() const
{
    QFont small = font();
    small.setPixelSize(layout().labelPixels);
    return small;
}

// Cached because painting asks for it through cellRect() for each cell. setAxis(), setZoom() and
// resizeEvent() clear the flag, since the labels, the zoom and the widget's size all feed the
// result.
const GridLayout& TransitionGridWidget::layout() const
{
    if (!layoutValid_) {
        layout_ = layoutIn(size());
        layoutValid_ = true;
    }
    return layout_;
}

// A zoom_ of 0 means fit the cells to the room. If that gives cells under kSmallestFitCell, the
// layout is redone with that size fixed, and the grid may then be larger than the room and need
// scrolling. A zoom the user chose is taken as it is.
GridLayout TransitionGridWidget::layoutIn(QSize room) const
{
    GridLayout at = gridLayout(room, rows_, columns_, axis_.labels, font(), zoom_);
    if (zoom_ == 0 && at.cell < kSmallestFitCell) {
        at = gridLayout(room, rows_, columns_, axis_.labels, font(), kSmallestFitCell);
    }
    return at;
}

QSize TransitionGridWidget::extentIn(QSize room) const
{
    return gridExtent(layoutIn(room), rows_, columns_);
}

QPoint TransitionGridWidget::origin() const
{
    return {layout().labelWidth, layout().labelHeight};
}

int TransitionGridWidget::cellSize() const
{
    return layout().cell;
}

QRect TransitionGridWidget::cellRect(int row, int column) const
{
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_) {
        return {};
    }
    const GridLayout& l = layout();
    return {l.labelWidth + column * l.cell, l.labelHeight + row * l.cell, l.cell, l.cell};
}

// The part of the widget its parent leaves visible, in the widget's own coordinates. Scrolled by
// (100, 40) inside a viewport, the grid sits at (-100, -40) there, so the visible part starts at
// (100, 40). If nothing overlaps, the whole widget is returned, so callers don't have to deal with
// an empty rectangle.
QRect TransitionGridWidget::shown() const
{
    const QWidget* parent = parentWidget();
    if (parent == nullptr) {
        return rect();
    }
    const QRect seen = QRect(mapFrom(parent, QPoint(0, 0)), parent->size()) & rect();
    return seen.isEmpty() ? rect() : seen;
}

void TransitionGridWidget::setZoom(int cell)
{
    // Zero or less returns to fitting; other values are held between the smallest and largest
    // cell, so a stored zoom is either 0 or a usable size.
    const int next = cell <= 0 ? 0 : std::clamp(cell, kSmallestFitCell, kLargestCell);
    if (next == zoom_) {
        return;
    }
    zoom_ = next;
    layoutValid_ = false;
    // Both size hints depend on zoom_, so the surrounding layout has to ask for them again.
    updateGeometry();
    update();
}

void TransitionGridWidget::zoomBy(int steps, QPoint anchor)
{
    // Size and cell must be read before setZoom(), after which cellSize() and cellAt() answer for
    // the new zoom. From a fitted grid, the steps count from the fitted size.
    const int before = cellSize();
    const Cell under = cellAt(anchor);
    setZoom(std::clamp(before + steps * kZoomStep, kSmallestFitCell, kLargestCell));
    if (onZoomed) {
        // The cell under the pointer (or the cursor's) stays where it was.
        const Cell kept = under.valid() ? under : Cell{currentRow_, currentColumn_};
        const QRect was(origin().x() + kept.column * before, origin().y() + kept.row * before, before,
                        before);
        const QPoint offset = anchor - was.topLeft();
        const QRect now = cellRect(kept.row, kept.column);
        const QPoint moved = now.topLeft() + offset * cellSize() / std::max(before, 1);
        // Passes the top left corner the visible part should get. With labels staying 20 pixels,
        // cells going from 10 to 12 and the pointer at (57, 44) in an unscrolled grid, the cell is
        // row 2, column 3 and the offset in it (7, 4). That scales to (8, 5), the cell now starts
        // at (56, 44), the point moves to (64, 49), and the view must go to (7, 5).
        onZoomed(moved - (anchor - shown().topLeft()));
    }
}

void TransitionGridWidget::resizeEvent(QResizeEvent* event)
{
    layoutValid_ = false;
    QWidget::resizeEvent(event);
}

void TransitionGridWidget::activated()
{
    if (onActivated) {
        onActivated();
    }
}

TransitionGridWidget::Cell TransitionGridWidget::cellAt(QPoint point) const
{
    const QPoint o = origin();
    const int s = cellSize();
    const int dx = point.x() - o.x();
    const int dy = point.y() - o.y();
    // Negative distances must be caught before the division, which rounds toward zero and would
    // turn -3 / 10 into cell 0. The upper bounds also return early for a cell size of 0, so it is
    // not divided by.
    if (dx < 0 || dy < 0 || dx >= s * columns_ || dy >= s * rows_) {
        return {};
    }
    // Labels kept in view cover the cells under them.
    const QRect seen = shown();
    if (point.x() < seen.left() + o.x() || point.y() < seen.top() + o.y()) {
        return {};
    }
    return {dy / s, dx / s};
}

QSize TransitionGridWidget::sizeHint() const
{
    // An unzoomed grid asks for a fixed cell size here, not a fitted one, so the hint does not
    // merely echo the current size; minimumSizeHint() does the same with kSmallestFitCell.
    GridLayout at = gridLayout(size(), rows_, columns_, axis_.labels, font(), zoom_ > 0 ? zoom_ : 14);
    return gridExtent(at, rows_, columns_);
}

QSize TransitionGridWidget::minimumSizeHint() const
{
    const GridLayout at =
        gridLayout(size(), rows_, columns_, axis_.labels, font(), zoom_ > 0 ? zoom_ : kSmallestFitCell);
    return gridExtent(at, rows_, columns_);
}

// The route for user edits. Equal weights return early, so dragging over cells already painted
// does not report changes.
void TransitionGridWidget::change(int row, int column, std::uint8_t weight)
{
    if (this->weight(row, column) == weight) {
        return;
    }
    setWeight(row, column, weight);
    announceGridCell(*this, row, column);
    if (onChanged) {
        onChanged();
    }
}

// Clamping comes before the comparison, so callers may pass positions past the edge: Left in
// column 0 asks for -1, gets 0 and ends as no move, without a callback.
void TransitionGridWidget::moveCursor(int row, int column)
{
    row = std::clamp(row, 0, rows_ - 1);
    column = std::clamp(column, 0, columns_ - 1);
    if (row == currentRow_ && column == currentColumn_) {
        return;
    }
    setCurrent(row, column);
    if (onCursorMoved) {
        onCursorMoved(row, column);
    }
}

void TransitionGridWidget::paintLine(Cell from, Cell to, std::uint8_t weight)
{
    // Every cell on the way, so that a quick drag leaves no gaps.
    const int steps = std::max(std::abs(to.row - from.row), std::abs(to.column - from.column));
    // Starts at 1 because the first cell was painted by the press or the previous move; equal
    // cells give no steps and no division by zero. From (2, 3) to (4, 8) takes 5 steps: (2, 4),
    // (3, 5), (3, 6), (4, 7), (4, 8).
    for (int i = 1; i <= steps; ++i) {
        const double f = static_cast<double>(i) / steps;
        const int r = from.row + static_cast<int>(std::lround((to.row - from.row) * f));
        const int c = from.column + static_cast<int>(std::lround((to.column - from.column) * f));
        change(r, c, weight);
    }
}

bool TransitionGridWidget::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const Cell cell = cellAt(help->pos());
        if (cell.valid()) {
            QString tip = describe(cell.row, cell.column);
            if (const QString note = deadEndNote(cell.row, cell.column); !note.isEmpty()) {
                tip += QStringLiteral("\n") + note;
            }
            // Given the cell's rectangle, Qt hides the tip once the pointer leaves that cell, so
            // the text does not linger over a neighbour.
            QToolTip::showText(help->globalPos(), tip, this, cellRect(cell.row, cell.column));
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

void TransitionGridWidget::mousePressEvent(QMouseEvent* event)
{
    const Cell cell = cellAt(event->position().toPoint());
    if (!cell.valid() || (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // Needed besides setFocus(), which sends no focus event if the grid already has focus. When it
    // does gain focus, onActivated can run twice for one click, so it must bear repetition.
    activated();
    moveCursor(cell.row, cell.column);
    // Read once per press, so a whole drag paints one weight; the right button paints 0, which
    // erases.
    dragWeight_ = event->button() == Qt::LeftButton && paintWeight_ ? paintWeight_() : std::uint8_t{0};
    dragCell_ = cell;
    change(cell.row, cell.column, dragWeight_);
    event->accept();
}

void TransitionGridWidget::mouseMoveEvent(QMouseEvent* event)
{
    const Cell cell = cellAt(event->position().toPoint());
    if (dragCell_.valid() && (event->buttons() & (Qt::LeftButton | Qt::RightButton)) != 0) {
        // Off the cells, dragCell_ keeps the last cell reached, and the line is drawn from there
        // when the pointer comes back.
        if (cell.valid()) {
            paintLine(dragCell_, cell, dragWeight_);
            dragCell_ = cell;
            moveCursor(cell.row, cell.column);
        }
        event->accept();
        return;
    }
    if (onHover) {
        onHover(cell.row, cell.column);
    }
}

void TransitionGridWidget::mouseReleaseEvent(QMouseEvent* event)
{
    dragCell_ = {};
    event->accept();
}

void TransitionGridWidget::wheelEvent(QWheelEvent* event)
{
    const Cell cell = cellAt(event->position().toPoint());
    if ((event->modifiers() & Qt::ControlModifier) != 0) {
        // Fine-grained wheels send less than a notch at a time, so the remainder is carried over:
        // three events of 50 give 0, 0 and 1 step, leaving 30. Division and remainder both keep
        // the sign, so scrolling back works alike.
        wheelRest_ += event->angleDelta().y();
        const int steps = wheelRest_ / kWheelStep;
        wheelRest_ %= kWheelStep;
        event->accept();
        if (steps != 0) {
            zoomBy(steps, event->position().toPoint());
        }
        return;
    }
    if (!cell.valid()) {
        // Left to the parent, so the wheel can scroll when the pointer is over the labels or
        // beyond the cells.
        event->ignore();
        return;
    }
    wheelRest_ += event->angleDelta().y();
    const int steps = wheelRest_ / kWheelStep;
    wheelRest_ %= kWheelStep;
    event->accept();
    if (steps == 0) {
        return;
    }
    activated();
    moveCursor(cell.row, cell.column);
    const int now = std::min<int>(weight(cell.row, cell.column), kMaxWeight);
    change(cell.row, cell.column, static_cast<std::uint8_t>(std::clamp(now + steps, 0, int{kMaxWeight})));
}

void TransitionGridWidget::keyPressEvent(QKeyEvent* event)
{
    const int r = currentRow_;
    const int c = currentColumn_;
    const bool control = (event->modifiers() & Qt::ControlModifier) != 0;
    const int page = octaveSpan_ > 0 ? octaveSpan_ : rows_;
    const int key = event->key();
    // Handled before the switch, where the same plus and minus keys without Ctrl alter the weight.
    if (control &&
        (key == Qt::Key_Plus || key == Qt::Key_Equal || key == Qt::Key_Minus || key == Qt::Key_0)) {
        const QRect cursor = cellRect(r, c);
        if (key == Qt::Key_0) {
            setZoom(0);
            if (onZoomed) {
                onZoomed(cursor.center() - shown().center() + shown().topLeft());
            }
        } else {
            zoomBy(key == Qt::Key_Minus ? -1 : 1, cursor.center());
        }
        event->accept();
        return;
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9 && !control) {
        const int digit = key - Qt::Key_0;
        // The first digit takes effect at once and the second completes it: typing 3, 8, 5 sets 3,
        // then 38, then 5 as a new number. Two digits give at most 99.
        if (pendingDigit_ >= 0) {
            change(r, c, static_cast<std::uint8_t>(pendingDigit_ * 10 + digit));
            pendingDigit_ = -1;
        } else {
            change(r, c, static_cast<std::uint8_t>(digit));
            pendingDigit_ = digit;
        }
        return;
    }
    switch (key) {
    case Qt::Key_Left:
        moveCursor(r, c - 1);
        break;
    case Qt::Key_Right:
        moveCursor(r, c + 1);
        break;
    case Qt::Key_Up:
        moveCursor(r - 1, c);
        break;
    case Qt::Key_Down:
        moveCursor(r + 1, c);
        break;
    case Qt::Key_Home:
        moveCursor(control ? 0 : r, 0);
        break;
    case Qt::Key_End:
        moveCursor(control ? rows_ - 1 : r, columns_ - 1);
        break;
    case Qt::Key_PageUp:
        // Overshooting is fine, as moveCursor() clamps: a page of 12 from row 5 asks for -7 and
        // lands on row 0.
        moveCursor(r - page, c);
        break;
    case Qt::Key_PageDown:
        moveCursor(r + page, c);
        break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        pendingDigit_ = -1;
        change(r, c, 0);
        break;
    case Qt::Key_Space:
        pendingDigit_ = -1;
        change(r, c, paintWeight_ ? paintWeight_() : std::uint8_t{0});
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
    case Qt::Key_Minus: {
        pendingDigit_ = -1;
        const int now = std::min<int>(weight(r, c), kMaxWeight);
        const int next = now + (key == Qt::Key_Minus ? -1 : 1);
        change(r, c, static_cast<std::uint8_t>(std::clamp(next, 0, int{kMaxWeight})));
        break;
    }
    default:
        // The base class ignores the event, which lets a parent handle the key; returning here
        // avoids the accept() below.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TransitionGridWidget::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
    activated();
}

void TransitionGridWidget::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    pendingDigit_ = -1;
    update();
}

void TransitionGridWidget::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (onHover) {
        onHover(-1, -1);
    }
}

// The order matters: hatching lies over the cells, and the labels come last because in a scrolled
// grid they cover cells beneath them.
void TransitionGridWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintCells(painter);
    paintDeadEnds(painter);
    paintLabels(painter);
}

void TransitionGridWidget::paintCells(QPainter& painter) const
{
    const QPoint o = origin();
    const int s = cellSize();
    QFont numberFont = font();
    numberFont.setPixelSize(std::clamp(s / 2, 8, 14));
    // Two conditions, since the width of the digits depends on the font: a cell of 16 pixels gets
    // 8-pixel digits, but they are left out if "99" would not fit across.
    const bool numbers =
        s >= kNumbersFrom && QFontMetrics(numberFont).horizontalAdvance(QStringLiteral("99")) < s;
    painter.setFont(numberFont);
    for (int r = 0; r < rows_; ++r) {
        for (int c = 0; c < columns_; ++c) {
            const QRect cell = cellRect(r, c);
            const unsigned w = weight(r, c);
            painter.fillRect(cell, heatColour(w));
            if (numbers && w != 0) {
                painter.setPen(heatInk(w));
                painter.drawText(cell, Qt::AlignCenter, QString::number(w));
            }
        }
    }
    const int right = o.x() + columns_ * s;
    const int bottom = o.y() + rows_ * s;
    painter.setPen(kGridLine);
    for (int i = 1; i < columns_; ++i) {
        painter.drawLine(o.x() + i * s, o.y(), o.x() + i * s, bottom);
    }
    for (int i = 1; i < rows_; ++i) {
        painter.drawLine(o.x(), o.y() + i * s, right, o.y() + i * s);
    }
    if (octaveSpan_ > 0) {
        painter.setPen(kOctaveLine);
        // Drawn over the plain lines at the same places; a span of 12 darkens the lines before
        // cells 12, 24 and so on.
        for (int i = octaveSpan_; i < columns_; i += octaveSpan_) {
            painter.drawLine(o.x() + i * s, o.y(), o.x() + i * s, bottom);
        }
        for (int i = octaveSpan_; i < rows_; i += octaveSpan_) {
            painter.drawLine(o.x(), o.y() + i * s, right, o.y() + i * s);
        }
    }
    painter.setPen(kFrame);
    painter.drawRect(o.x(), o.y(), columns_ * s, rows_ * s);

    const QRect current = cellRect(currentRow_, currentColumn_);
    if (hasFocus()) {
        painter.setPen(QPen(kCursorFocused, 2));
        // The inset keeps the two-pixel outline inside the cell. The thin one below is shortened
        // by a pixel because Qt draws an outline one pixel beyond the rectangle's width and
        // height.
        painter.drawRect(current.adjusted(1, 1, -1, -1));
    } else {
        painter.setPen(QPen(kCursorUnfocused, 1, Qt::DashLine));
        painter.drawRect(current.adjusted(0, 0, -1, -1));
    }
}

void TransitionGridWidget::paintDeadEnds(QPainter& painter) const
{
    // The empty row of a dead end is hatched: the chain that gets there stops.
    const std::vector<bool>& ends = deadEnds();
    const int s = cellSize();
    for (int r = 0; r < rows_; ++r) {
        if (ends[static_cast<std::size_t>(r)]) {
            const QRect row(cellRect(r, 0).topLeft(), QSize(columns_ * s, s));
            // Starts a pixel in, since the top and left pixels of a cell carry its grid lines.
            painter.fillRect(row.adjusted(1, 1, 0, 0), QBrush(kDeadEndHatch, Qt::BDiagPattern));
        }
    }
}

void TransitionGridWidget::paintLabels(QPainter& painter) const
{
    const QPoint o = origin();
    const int s = cellSize();
    // Kept at the edges of what shows, so a scrolled grid still names its keys.
    const QRect seen = shown();
    // Row labels are pinned to the visible left edge but move vertically with their rows; column
    // labels are pinned to the top and move sideways.
    const int left = seen.left();
    const int top = seen.top();
    const QFont small = labelFont();
    painter.setFont(small);
    const std::vector<bool>& ends = deadEnds();
    const auto label = [this](int i) {
        const auto index = static_cast<std::size_t>(i);
        return index < axis_.labels.size() ? axis_.labels[index] : QString::number(i);
    };
    const auto shaded = [this](int i) {
        const auto index = static_cast<std::size_t>(i);
        return index < axis_.shaded.size() && axis_.shaded[index];
    };
    const auto deadEnd = [&](int i) {
        // The bounds check matters for columns, which may outnumber the entries.
        return i < static_cast<int>(ends.size()) && ends[static_cast<std::size_t>(i)];
    };
    const auto background = [&](int i, bool current) {
        if (current) {
            return hasFocus() ? kLabelCurrent : kLabelCurrentUnfocused;
        }
        return shaded(i) ? kLabelShaded : kLabelPlain;
    };
    const auto ink = [&](int i, bool current) { return current || shaded(i) ? Qt::white : Qt::black; };
    const int mark = kLabelMark;

    for (int r = 0; r < rows_; ++r) {
        const bool current = r == currentRow_;
        const QRect area(left, o.y() + r * s, o.x() - 1, s);
        painter.fillRect(area, background(r, current));
        if (deadEnd(r)) {
            painter.fillRect(QRect(area.left(), area.top(), mark, area.height()), kDeadEnd);
        }
        painter.setPen(ink(r, current));
        painter.drawText(area.adjusted(2 + mark, 0, -2, 0), Qt::AlignVCenter | Qt::AlignRight, label(r));
    }
    const bool upright = layout().upright;
    for (int c = 0; c < columns_; ++c) {
        const bool current = c == currentColumn_;
        const QRect area(o.x() + c * s, top, s, o.y() - 1);
        painter.fillRect(area, background(c, current));
        if (deadEnd(c)) {
            painter.fillRect(QRect(area.left(), area.top(), area.width(), mark), kDeadEnd);
        }
        painter.setPen(ink(c, current));
        if (upright) {
            painter.drawText(area.adjusted(0, mark, 0, 0), Qt::AlignCenter, label(c));
            continue;
        }
        painter.save();
        // Moves the origin to the label's lower left and turns it, so text runs upward from beside
        // the cells and the label's height becomes the text's width. The surrounding save and
        // restore keep turns from adding up from column to column.
        painter.translate(area.left(), area.bottom() - 1);
        painter.rotate(-90);
        painter.drawText(QRect(0, 0, area.height() - 2 - mark, s), Qt::AlignVCenter | Qt::AlignLeft,
                         label(c));
        painter.restore();
    }
    // The corner over the row labels, where they and the column labels meet.
    painter.fillRect(QRect(left, top, o.x() - 1, o.y() - 1), palette().window());
}

} // namespace stochord
