#pragma once

#include <QString>

class QAccessibleInterface;
class QWidget;

namespace stochord {

// A row header (row >= 0) or a column header (column >= 0) of a table that
// `table` holds, read as `name`. The table's labels draw it; it has no box of
// its own. Made once per table and place, and dropped with the table.
QAccessibleInterface* tableHeader(QWidget* table, int row, int column, const QString& name);

} // namespace stochord
