// The transition grid as a screen reader reads it: a table with headers,
// cells "from C4 to E4: 38", the cursor's cell the selected one.
#include "dialogs/TransitionGridWidget.h"
#include "tests/support/GuiTest.h"

#include <QAccessible>
#include <QTest>

namespace stochord::test {
namespace {

class GridAccessibleTest : public GuiTest {};

TEST_F(GridAccessibleTest, TheGridIsATable_CellsReadTheirRowColumnAndWeight_TheKeyboardPaints)
{
    TransitionGridWidget grid(3, 3, nullptr);
    TransitionGridWidget::Axis axis;
    axis.labels = {"C", "D", "E"};
    axis.names = {"C4", "D4", "E4"};
    axis.shaded = {false, false, false};
    grid.setAxis(axis);
    grid.setWeight(0, 2, 38);
    grid.resize(200, 200);
    grid.show();

    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&grid);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->role(), QAccessible::Table);
    QAccessibleTableInterface* cells = table->tableInterface();
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->rowCount(), 3);
    EXPECT_EQ(cells->columnCount(), 3);
    EXPECT_EQ(table->childCount(), 9);

    QAccessibleInterface* cell = cells->cellAt(0, 2);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->role(), QAccessible::Cell);
    EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("from C4 to E4: 38"));
    EXPECT_EQ(table->indexOfChild(cell), 2);
    EXPECT_EQ(cell->parent(), table);
    QAccessibleTableCellInterface* place = cell->tableCellInterface();
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->rowIndex(), 0);
    EXPECT_EQ(place->columnIndex(), 2);
    ASSERT_EQ(place->rowHeaderCells().size(), 1);
    EXPECT_EQ(place->rowHeaderCells().front()->text(QAccessible::Name), QStringLiteral("from C4"));
    EXPECT_EQ(place->columnHeaderCells().front()->role(), QAccessible::ColumnHeader);
    EXPECT_EQ(cells->columnDescription(1), QStringLiteral("to D4"));

    // The arrows move the cursor and digits type the weight: the cell reads it.
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_TRUE(cells->cellAt(1, 1)->state().selected);
    QTest::keyClicks(&grid, QStringLiteral("42"));
    EXPECT_EQ(cells->cellAt(1, 1)->text(QAccessible::Name), QStringLiteral("from D4 to D4: 42"));
}

} // namespace
} // namespace stochord::test
