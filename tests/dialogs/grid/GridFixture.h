#pragma once

#include "dialogs/TTransitionGridDialog.h"
#include "dialogs/TransitionGridWidget.h"
#include "tests/dialogs/conditional/ConditionalDialogFixture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

#include <string>

namespace stochord::test {

inline constexpr int kPaintWeight = TTransitionGridDialog::kPaintWeight;

// The grid editor over a conditional scratch track (the fixture of the
// conditional track dialog: settings and rhythms that pass its checks).
class GridTest : public ConditionalDialogTest {
protected:
    static TTransitionGridDialog& gridDialog(DialogProbe& probe)
    {
        return dynamic_cast<TTransitionGridDialog&>(probe.Dialog());
    }

    void expectGrid(ScriptedDriver::DialogAction action)
    {
        driver.ExpectDialog(DLG_TRANSITION_GRID, std::move(action));
    }

    // Opens the grid on the scratch track by itself, as its openers do.
    static int executeGrid(std::uint8_t octave = 2, bool requireComplete = false)
    {
        TTransitionGridDialog dialog(nullptr, octave, requireComplete);
        return dialog.Execute();
    }

    // A person's left click on a cell.
    static void clickCell(TransitionGridWidget& grid, int row, int column,
                          Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(&grid, button, Qt::NoModifier, grid.cellRect(row, column).center());
    }

    // Paints `weight` into each cell with the mouse, as a person would.
    static void paint(DialogProbe& probe, TransitionGridWidget& grid, int weight,
                      std::initializer_list<std::pair<int, int>> cells)
    {
        probe.Type(kPaintWeight, std::to_string(weight));
        for (const auto& [row, column] : cells) {
            clickCell(grid, row, column);
        }
    }

    // Asks `widget` for its context menu at `point` (widget coordinates) with
    // the mouse; returns the menu that pops up, or nullptr.
    static QMenu* contextMenu(QWidget& widget, QPoint point)
    {
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, widget.mapToGlobal(point));
        QApplication::sendEvent(&widget, &event);
        QApplication::processEvents();
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }

    // Clicks the menu's only item as a person would.
    static void chooseOnlyItem(QMenu& menu)
    {
        ASSERT_EQ(menu.actions().size(), 1);
        QAction* item = menu.actions().front();
        QTest::mouseClick(&menu, Qt::LeftButton, Qt::NoModifier, menu.actionGeometry(item).center());
    }
};

} // namespace stochord::test
