#pragma once

#include <QAccessibleWidget>
#include <QString>

class QWidget;

namespace stochord {

// A table of the dialogs, read and edited a cell at a time: it selects no
// rows, columns or cells of its own and has no caption or summary, so only
// what tells one table from another is left to write.
class PlainTableAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit PlainTableAccessible(QWidget* table) : QAccessibleWidget(table, QAccessible::Table) {}

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    int selectedCellCount() const override { return 0; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}
};

// A row header (row >= 0) or a column header (column >= 0) of a table that
// `table` holds, read as `name`. The table's labels draw it; it has no box of
// its own. Made once per table and place, and dropped with the table.
QAccessibleInterface* tableHeader(QWidget* table, int row, int column, const QString& name);

} // namespace stochord
