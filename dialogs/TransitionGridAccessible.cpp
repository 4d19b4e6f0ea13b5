/*
 * Presents a TransitionGridWidget as an accessible table whose cells and headers are made on
 * demand. The factory, installed once, answers Qt's query for a grid with a GridAccessible, which
 * makes and registers a part when its place is first asked for and keeps the id until it is itself
 * destroyed. Parts store no names or weights but read them from the widget at each call, so an
 * edit leaves nothing to refresh. The two announce functions reach a cell through the same table
 * and send an event about it.
 */
#include "dialogs/TransitionGridAccessible.h"

#include "dialogs/TableHeaderAccessible.h"
#include "dialogs/TransitionGridWidget.h"
#include "platform/AccessiblePart.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include <map>

namespace stochord {

namespace {

// A negative index becomes a huge unsigned value and so fails the size test like one past the end;
// both are named by their number.
QString axisName(const TransitionGridWidget& grid, int index)
{
    const auto& names = grid.axis().names;
    const auto i = static_cast<std::size_t>(index);
    return i < names.size() ? names[i] : QString::number(index);
}

// A part of the table with no widget of its own: a cell or a header.
class GridPart : public AccessiblePart {
public:
    GridPart(TransitionGridWidget* grid, int row, int column)
        : AccessiblePart(grid), row_(row), column_(column)
    {
    }

protected:
    // The rectangle is in the widget's coordinates. Headers carry -1 in one coordinate and so get
    // an empty one.
    QRect localRect() const override
    {
        if (!grid() || row_ < 0 || column_ < 0)
            return {};
        return grid()->cellRect(row_, column_);
    }

    // The unchecked cast holds because the constructor takes nothing but a TransitionGridWidget.
    // The methods of the parts test the result for null before they use it.
    TransitionGridWidget* grid() const { return static_cast<TransitionGridWidget*>(owner()); }

    int row_;
    int column_;
};

class HeaderAccessible : public GridPart {
public:
    using GridPart::GridPart;
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !grid())
            return {};
        // A row header is made as (row, -1) and a column header as (-1, column), so the sign of
        // row_ tells which of the two this is.
        return row_ >= 0 ? QStringLiteral("from ") + axisName(*grid(), row_)
                         : QStringLiteral("to ") + axisName(*grid(), column_);
    }
    QAccessible::Role role() const override
    {
        return row_ >= 0 ? QAccessible::RowHeader : QAccessible::ColumnHeader;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        return state;
    }
};

class CellAccessible : public GridPart, public QAccessibleTableCellInterface {
public:
    CellAccessible(TransitionGridWidget* grid, int row, int column, QAccessibleInterface* rowHeader,
                   QAccessibleInterface* columnHeader)
        : GridPart(grid, row, column), rowHeader_(rowHeader), columnHeader_(columnHeader)
    {
    }

    // Qt reaches the cell methods through this cast. The static_cast moves the pointer to the
    // second base class before it turns into void*; returning plain `this` would give the address
    // of the wrong base.
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this)
                                                    : nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        if (!grid())
            return {};
        // The weight is part of the name, so an edit renames the cell; announceGridCell therefore
        // sends NameChanged.
        if (t == QAccessible::Name)
            return QStringLiteral("from %1 to %2: %3")
                .arg(axisName(*grid(), row_), axisName(*grid(), column_))
                .arg(grid()->weight(row_, column_));
        if (t == QAccessible::Value)
            return QString::number(grid()->weight(row_, column_));
        return {};
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.focusable = true;
        state.selectable = true;
        if (grid()) {
            // Selection follows the grid's cursor and stays when the keyboard focus goes
            // elsewhere; the focused state needs both.
            const bool current = grid()->currentRow() == row_ && grid()->currentColumn() == column_;
            state.selected = current;
            state.focused = current && grid()->hasFocus();
        }
        return state;
    }

    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    bool isSelected() const override { return state().selected; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {columnHeader_}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {rowHeader_}; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    // Both headers belong to the table's parts_, which deletes them by id, so the cell must not
    // delete them.
    QAccessibleInterface* rowHeader_;
    QAccessibleInterface* columnHeader_;
};

class GridAccessible : public PlainTableAccessible {
public:
    explicit GridAccessible(TransitionGridWidget* grid) : PlainTableAccessible(grid) {}

    // Cells and headers alike sit in parts_ under one key each, so this loop deletes each of them
    // once, through the id Qt gave it.
    ~GridAccessible() override
    {
        for (const auto& [key, id] : parts_)
            QAccessible::deleteAccessibleInterface(id);
    }

    QString text(QAccessible::Text t) const override
    {
        // A name set on the widget wins. Otherwise the row count decides: 12 rows read as note
        // transitions, 6 or fewer as length transitions.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return grid()->rows() > 6 ? QStringLiteral("Note transitions")
                                      : QStringLiteral("Length transitions");
        return QAccessibleWidget::text(t);
    }

    // The cells, row by row; the headers are reached through them.
    int childCount() const override { return grid()->rows() * grid()->columns(); }
    // Children count row by row: with 12 columns, index 27 is row 2, column 3. A grid without
    // columns has no children, so the range test also keeps the division from a zero divisor.
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        return cellAt(index / grid()->columns(), index % grid()->columns());
    }
    // The inverse of child(), searched among the parts made so far: key (2, 3) with 12 columns
    // gives 27. Headers are passed over because of their -1 and yield -1, as they are not counted
    // as children.
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (const auto& [key, id] : parts_)
            if (key.first >= 0 && key.second >= 0 && QAccessible::accessibleInterface(id) == child)
                return key.first * grid()->columns() + key.second;
        return -1;
    }
    QAccessibleInterface* focusChild() const override
    {
        return widget()->hasFocus() ? cellAt(grid()->currentRow(), grid()->currentColumn()) : nullptr;
    }
    // The point comes in screen coordinates, while cellRect answers in the widget's, hence the
    // mapping first. A point on the labels hits no cell and gives null.
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
        for (int r = 0; r < grid()->rows(); ++r)
            for (int c = 0; c < grid()->columns(); ++c)
                if (grid()->cellRect(r, c).contains(local))
                    return cellAt(r, c);
        return nullptr;
    }

    // Negative places are refused here although part() accepts them, so a header can't be handed
    // out as a cell.
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        if (row < 0 || column < 0 || row >= grid()->rows() || column >= grid()->columns())
            return nullptr;
        return part(row, column);
    }
    QString columnDescription(int column) const override
    {
        return QStringLiteral("to ") + axisName(*grid(), column);
    }
    QString rowDescription(int row) const override
    {
        return QStringLiteral("from ") + axisName(*grid(), row);
    }
    int columnCount() const override { return grid()->columns(); }
    int rowCount() const override { return grid()->rows(); }
    // Overrides the base class, which reports no selection: the cursor's cell counts as the one
    // selected cell, in agreement with CellAccessible::state().
    int selectedCellCount() const override { return 1; }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        return {cellAt(grid()->currentRow(), grid()->currentColumn())};
    }

private:
    TransitionGridWidget* grid() const { return static_cast<TransitionGridWidget*>(widget()); }

    // Cells at (row, column), row headers at (row, -1), column headers at (-1, column).
    QAccessibleInterface* part(int row, int column) const
    {
        // Making a cell first makes its two headers through this same function, which goes one
        // level deep because a header takes the other branch. Cell (2, 3) registers (2, -1) and
        // (-1, 3); cell (2, 4) later finds (2, -1) already there.
        const auto key = std::make_pair(row, column);
        if (auto it = parts_.find(key); it != parts_.end())
            return QAccessible::accessibleInterface(it->second);
        QAccessibleInterface* made = nullptr;
        if (row < 0 || column < 0)
            made = new HeaderAccessible(grid(), row, column);
        else
            made = new CellAccessible(grid(), row, column, part(row, -1), part(-1, column));
        parts_[key] = QAccessible::registerAccessibleInterface(made);
        return made;
    }

    // Mutable because the const lookups fill it. It holds ids, not pointers, and part() turns an
    // id back into its object.
    mutable std::map<std::pair<int, int>, QAccessible::Id> parts_;
};

// Qt tries an object's class names from its own up through its bases, so "QWidget" comes up for
// widgets of many kinds. The dynamic_cast picks out the grids, and null leaves the rest to other
// factories.
QAccessibleInterface* gridFactory(const QString& className, QObject* object)
{
    if (className != QLatin1String("QWidget") || object == nullptr)
        return nullptr;
    if (auto* grid = dynamic_cast<TransitionGridWidget*>(object))
        return new GridAccessible(grid);
    return nullptr;
}

QAccessibleInterface* cellOf(TransitionGridWidget& grid, int row, int column)
{
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&grid);
    QAccessibleTableInterface* cells = table != nullptr ? table->tableInterface() : nullptr;
    return cells != nullptr ? cells->cellAt(row, column) : nullptr;
}

} // namespace

void installTransitionGridAccessibility()
{
    // A local static is initialised once, so each grid's constructor can call this without
    // installing the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(gridFactory);
        return true;
    }();
    (void)installed;
}

void announceGridCursor(TransitionGridWidget& grid)
{
    // Without an active accessibility client no parts are built at all. A grid without the focus
    // stays silent, since a Focus event would claim the focus for it.
    if (!QAccessible::isActive() || !grid.hasFocus())
        return;
    if (QAccessibleInterface* cell = cellOf(grid, grid.currentRow(), grid.currentColumn())) {
        QAccessibleEvent focus(cell, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

// Unlike the cursor's announcement this needs no focus, because a weight can change in a cell
// whose grid doesn't have it.
void announceGridCell(TransitionGridWidget& grid, int row, int column)
{
    if (!QAccessible::isActive())
        return;
    if (QAccessibleInterface* cell = cellOf(grid, row, column)) {
        QAccessibleEvent renamed(cell, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
    }
}

} // namespace stochord
