/*
 * Regroups six scroll bars under a holder widget and gives Qt's accessibility a table view of it.
 * makeRhythmBarsTable checks the bars, installs the factory and moves the bars into a
 * RhythmBarsWidget; when Qt then asks for an interface, the factory answers with a
 * BarsTableAccessible for the holder or a BarCellAccessible for a bar. Both look things up in the
 * holder, whose arrays are the one record of which bar is which row. A bar must be inside the
 * holder before its interface is made, because the factory knows it by its parent.
 */
#include "dialogs/RhythmBarsAccessible.h"

#include "dialogs/TableHeaderAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QScrollBar>

namespace stochord {

namespace {

constexpr int kRows = 6;

// Holds the bars so that the table is their parent in the accessible tree.
class RhythmBarsWidget : public QWidget {
public:
    RhythmBarsWidget(QWidget* parent, const std::array<QWidget*, kRows>& bars, const QStringList& names)
        : QWidget(parent), bars_(bars), names_(names)
    {
    }

    // Null for a row out of range, and also for a widget that is no scroll bar.
    QScrollBar* bar(int row) const
    {
        return row >= 0 && row < kRows ? qobject_cast<QScrollBar*>(bars_[static_cast<std::size_t>(row)])
                                       : nullptr;
    }
    // The null test matters: bar(row) can itself be null, and a null object would then match that
    // row.
    int rowOf(const QObject* object) const
    {
        for (int row = 0; row < kRows; ++row)
            if (object != nullptr && bar(row) == object)
                return row;
        return -1;
    }
    QString name(int row) const { return row >= 0 && row < names_.size() ? names_[row] : QString(); }

private:
    std::array<QWidget*, kRows> bars_;
    QStringList names_;
};

QString columnName()
{
    return QStringLiteral("Weight");
}

// A bar that is also a cell: a scroll bar with its weight as value.
class BarCellAccessible : public QAccessibleWidget,
                          public QAccessibleValueInterface,
                          public QAccessibleTableCellInterface {
public:
    BarCellAccessible(QScrollBar* bar, RhythmBarsWidget* table, int row)
        : QAccessibleWidget(bar, QAccessible::ScrollBar), table_(table), row_(row)
    {
    }

    // Qt reaches the value and cell sides through here and turns the void pointer straight back
    // into the type it asked for. Each static_cast therefore picks that base's own address within
    // the object; a plain `this` could point at another part.
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        if (t == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    // Only the value is answered here; the name and the rest come from the widget, so the bar
    // keeps the name it was given.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return QString::number(bar()->value());
        return QAccessibleWidget::text(t);
    }

    // As a value.
    QVariant currentValue() const override { return bar()->value(); }
    // The scroll bar keeps the number within its range and emits valueChanged when it differs from
    // the old one.
    void setCurrentValue(const QVariant& value) override { bar()->setValue(value.toInt()); }
    QVariant maximumValue() const override { return bar()->maximum(); }
    QVariant minimumValue() const override { return bar()->minimum(); }
    QVariant minimumStepSize() const override { return bar()->singleStep(); }

    // As a cell.
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    int columnIndex() const override { return 0; }
    int rowIndex() const override { return row_; }
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override
    {
        // -1 marks the axis a header does not stand for: (-1, 0) heads the column, (2, -1) the
        // third row. Once the holder is destroyed the QPointer is null and the lists are empty.
        return table_ ? QList<QAccessibleInterface*>{tableHeader(table_, -1, 0, columnName())}
                      : QList<QAccessibleInterface*>{};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override
    {
        return table_ ? QList<QAccessibleInterface*>{tableHeader(table_, row_, -1, table_->name(row_))}
                      : QList<QAccessibleInterface*>{};
    }
    // The bar's parent widget is the holder, so the parent interface is the table.
    QAccessibleInterface* table() const override { return parent(); }

private:
    QScrollBar* bar() const { return static_cast<QScrollBar*>(widget()); }

    QPointer<RhythmBarsWidget> table_;
    int row_;
};

class BarsTableAccessible : public PlainTableAccessible {
public:
    explicit BarsTableAccessible(RhythmBarsWidget* table) : PlainTableAccessible(table) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return QStringLiteral("Probability Weighting");
        return QAccessibleWidget::text(t);
    }

    int childCount() const override { return kRows; }
    // With a single column, child index and row are the same number; indexOfChild relies on this
    // too.
    QAccessibleInterface* child(int index) const override { return cellAt(index, 0); }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child != nullptr ? table()->rowOf(child->object()) : -1;
    }

    QAccessibleInterface* cellAt(int row, int column) const override
    {
        QScrollBar* bar = column == 0 ? table()->bar(row) : nullptr;
        return bar ? QAccessible::queryAccessibleInterface(bar) : nullptr;
    }
    QString columnDescription(int column) const override { return column == 0 ? columnName() : QString(); }
    QString rowDescription(int row) const override { return table()->name(row); }
    int columnCount() const override { return 1; }
    int rowCount() const override { return kRows; }

private:
    RhythmBarsWidget* table() const { return static_cast<RhythmBarsWidget*>(widget()); }
};

// RhythmBarsWidget has no meta-object of its own, so Qt asks about "QWidget".
QAccessibleInterface* rhythmBarsFactory(const QString& className, QObject* object)
{
    // An installed factory is asked about objects from the whole program, so whatever does not
    // belong to a holder must get null and be left to Qt's other factories.
    if (object == nullptr || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("QWidget")) {
        if (auto* table = dynamic_cast<RhythmBarsWidget*>(object))
            return new BarsTableAccessible(table);
    }
    // A bar is accepted under whichever class name Qt asks about first, but only if its parent is
    // a holder that lists it; other scroll bars fall through.
    if (auto* bar = qobject_cast<QScrollBar*>(object)) {
        if (auto* table = dynamic_cast<RhythmBarsWidget*>(bar->parentWidget())) {
            const int row = table->rowOf(bar);
            if (row >= 0)
                return new BarCellAccessible(bar, table, row);
        }
    }
    return nullptr;
}

} // namespace

void makeRhythmBarsTable(const std::array<QWidget*, 6>& bars, const QStringList& lengthNames)
{
    QWidget* dialog = nullptr;
    QRect box;
    // All checks come before anything moves: one null bar, or one with another parent, leaves the
    // dialog as it was. `box` grows to enclose all the bars.
    for (QWidget* bar : bars) {
        if (bar == nullptr || (dialog != nullptr && bar->parentWidget() != dialog))
            return;
        dialog = bar->parentWidget();
        box |= bar->geometry();
    }
    // Still null here when the bars have no parent widget.
    if (dialog == nullptr)
        return;
    static const bool installed = [] {
        QAccessible::installFactory(rhythmBarsFactory);
        return true;
    }();
    (void)installed;

    // Moving a widget to another parent in the same window keeps its place
    // in the window's Tab chain; only its coordinates change. The holder
    // paints nothing, so the numbers between the bars show through it.
    auto* table = new RhythmBarsWidget(dialog, bars, lengthNames);
    table->setGeometry(box);
    for (QWidget* bar : bars) {
        // Place and hidden state are read before setParent, which moves and hides the widget. With
        // the box at (20, 30), a bar at (20, 60) goes to (0, 30) in the holder.
        const QRect where = bar->geometry().translated(-box.topLeft());
        const bool hidden = bar->isHidden() && bar->testAttribute(Qt::WA_WState_ExplicitShowHide);
        // An interface already made for the bar would read it as a plain bar.
        if (QAccessibleInterface* old = QAccessible::queryAccessibleInterface(bar))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
        bar->setParent(table);
        bar->setGeometry(where);
        if (!hidden && dialog->isVisible())
            bar->show();
    }
}

} // namespace stochord
