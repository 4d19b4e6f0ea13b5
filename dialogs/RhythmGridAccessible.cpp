/*
 * Presents a 6 by 6 block of weight entries to a screen reader as a table whose cells can be read
 * and edited as text. makeRhythmGridTable is the way in: it checks the fields, installs the
 * factory and moves the fields into a RhythmGridWidget. When Qt then needs an interface, the
 * factory makes a TableAccessible for the holder or a CellAccessible for a field. A field's row
 * and column are found by searching the holder, and the cell keeps that pair from then on, so the
 * arrangement must stay fixed.
 */
#include "dialogs/RhythmGridAccessible.h"

#include "dialogs/TableHeaderAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QPointer>

namespace stochord {

namespace {

constexpr int kSize = 6;

// Holds the fields so that the table is their parent in the accessible tree.
class RhythmGridWidget : public QWidget {
public:
    RhythmGridWidget(QWidget* parent, const RhythmGridFields& fields, const QStringList& names)
        : QWidget(parent), fields_(fields), names_(names)
    {
    }

    // Null outside the grid and for a widget that is no line edit; cellAt reports that as no cell.
    QLineEdit* field(int row, int column) const
    {
        if (row < 0 || column < 0 || row >= kSize || column >= kSize)
            return nullptr;
        return qobject_cast<QLineEdit*>(
            fields_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]);
    }
    // Where a field sits, or false for a widget of another table.
    bool find(const QObject* object, int& row, int& column) const
    {
        // The outputs double as loop counters, so after a miss both are left at 6 and must not be
        // used.
        for (row = 0; row < kSize; ++row)
            for (column = 0; column < kSize; ++column)
                if (field(row, column) == object)
                    return true;
        return false;
    }
    QString name(int index) const { return index >= 0 && index < names_.size() ? names_[index] : QString(); }

private:
    RhythmGridFields fields_;
    QStringList names_;
};

// One of row and column is an index and the other -1: (0, -1) gives the first row's header, (-1,
// 3) the fourth column's. The row is tested first, so two valid indexes would name the row.
QAccessibleInterface* header(RhythmGridWidget* grid, int row, int column)
{
    return tableHeader(grid, row, column,
                       row >= 0 ? QStringLiteral("from ") + grid->name(row)
                                : QStringLiteral("to ") + grid->name(column));
}

// A weight field that is also a cell: its own name, its text as value, and
// the text interface a screen reader reads an entry through.
class CellAccessible : public QAccessibleWidget,
                       public QAccessibleTableCellInterface,
                       public QAccessibleTextInterface {
public:
    CellAccessible(QLineEdit* field, RhythmGridWidget* grid, int row, int column)
        : QAccessibleWidget(field, QAccessible::EditableText), grid_(grid), row_(row), column_(column)
    {
    }

    // Qt learns of the cell and text sides from these answers, not from the inheritance. The casts
    // adjust the pointer to the base asked for, since Qt converts the void pointer straight back
    // to that type.
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    // Answers for the field as a whole; the overload with two positions serves the text interface
    // with a piece of the entry. Names and descriptions still come from the widget.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return field()->text();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        // Starting from the widget's own state keeps focus, disabled and the like; read-only is
        // asked afresh on each call.
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !field()->isReadOnly();
        state.readOnly = field()->isReadOnly();
        state.selectableText = true;
        return state;
    }

    // As a cell.
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override
    {
        return grid_ ? QList<QAccessibleInterface*>{header(grid_, -1, column_)}
                     : QList<QAccessibleInterface*>{};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override
    {
        return grid_ ? QList<QAccessibleInterface*>{header(grid_, row_, -1)} : QList<QAccessibleInterface*>{};
    }
    QAccessibleInterface* table() const override { return parent(); }

    // As an entry: the line edit's own text and cursor.
    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        // A line edit has at most one selection, so an index other than 0 reads as the empty range
        // 0 to 0. With "38" fully selected the range is 0 to 2, the end being one past the last
        // character.
        if (index == 0 && field()->hasSelectedText()) {
            *start = static_cast<int>(field()->selectionStart());
            *end = *start + static_cast<int>(field()->selectedText().size());
        }
    }
    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    // There is room for one selection only, so adding one replaces the old.
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override { field()->deselect(); }
    // The interface counts from start to end, the line edit takes a start and a length: 1 to 3
    // becomes start 1, length 2.
    void setSelection(int, int start, int end) override { field()->setSelection(start, end - start); }
    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }
    QString text(int start, int end) const override { return field()->text().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(field()->text().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint& point) const override
    {
        // The point arrives in screen coordinates, while the line edit measures from its own
        // corner.
        return field()->cursorPositionAt(field()->mapFromGlobal(point));
    }
    void scrollToSubstring(int, int) override {}
    // No attributes, given as one run over the whole text, so a reader stepping from run to run
    // reaches the end at once.
    QString attributes(int, int* start, int* end) const override
    {
        *start = 0;
        *end = characterCount();
        return {};
    }

private:
    QLineEdit* field() const { return static_cast<QLineEdit*>(widget()); }

    QPointer<RhythmGridWidget> grid_;
    int row_;
    int column_;
};

class TableAccessible : public PlainTableAccessible {
public:
    explicit TableAccessible(RhythmGridWidget* grid) : PlainTableAccessible(grid) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return QStringLiteral("Rhythm transitions");
        return QAccessibleWidget::text(t);
    }

    // The fields, row by row.
    int childCount() const override { return kSize * kSize; }
    QAccessibleInterface* child(int index) const override
    {
        // Index 14 is row 2, column 2, and indexOfChild turns that back into 2 * 6 + 2 = 14. The
        // two must stay inverse to each other.
        return index < 0 || index >= childCount() ? nullptr : cellAt(index / kSize, index % kSize);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        int row = 0;
        int column = 0;
        return child != nullptr && grid()->find(child->object(), row, column) ? row * kSize + column : -1;
    }

    QAccessibleInterface* cellAt(int row, int column) const override
    {
        QLineEdit* field = grid()->field(row, column);
        return field ? QAccessible::queryAccessibleInterface(field) : nullptr;
    }
    QString columnDescription(int column) const override
    {
        // Worded as in header(), so that description and header cell agree; a column out of range
        // leaves just "to ".
        return QStringLiteral("to ") + grid()->name(column);
    }
    QString rowDescription(int row) const override { return QStringLiteral("from ") + grid()->name(row); }
    int columnCount() const override { return kSize; }
    int rowCount() const override { return kSize; }

private:
    RhythmGridWidget* grid() const { return static_cast<RhythmGridWidget*>(widget()); }
};

// RhythmGridWidget has no meta-object of its own, so Qt asks about "QWidget";
// a field is asked about under each of its class names, the first one counts.
QAccessibleInterface* rhythmGridFactory(const QString& className, QObject* object)
{
    if (object == nullptr || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("QWidget")) {
        if (auto* grid = dynamic_cast<RhythmGridWidget*>(object))
            return new TableAccessible(grid);
    }
    // The parent test keeps this off other line edits in the program, and find supplies the place
    // the new cell will report.
    if (auto* field = qobject_cast<QLineEdit*>(object)) {
        if (auto* grid = dynamic_cast<RhythmGridWidget*>(field->parentWidget())) {
            int row = 0;
            int column = 0;
            if (grid->find(field, row, column))
                return new CellAccessible(field, grid, row, column);
        }
    }
    return nullptr;
}

} // namespace

void makeRhythmGridTable(const RhythmGridFields& fields, const QStringList& lengthNames)
{
    QWidget* dialog = nullptr;
    QRect box;
    for (const auto& row : fields) {
        for (QWidget* field : row) {
            // One missing field, or one with another parent, and nothing is changed: the moves
            // below start only after the whole grid has passed.
            if (field == nullptr || (dialog != nullptr && field->parentWidget() != dialog))
                return;
            dialog = field->parentWidget();
            box |= field->geometry();
        }
    }
    if (dialog == nullptr)
        return;
    static const bool installed = [] {
        QAccessible::installFactory(rhythmGridFactory);
        return true;
    }();
    (void)installed;

    // Moving a widget to another parent in the same window keeps its place
    // in the window's Tab chain; only its coordinates change.
    auto* grid = new RhythmGridWidget(dialog, fields, lengthNames);
    // The holder covers just the fields' bounding box, so a field's new place is its old one less
    // the box's corner: (50, 40) with the box at (10, 20) becomes (40, 20).
    grid->setGeometry(box);
    for (const auto& row : fields) {
        for (QWidget* field : row) {
            const QRect where = field->geometry().translated(-box.topLeft());
            // Asked before setParent, which hides the field. isHidden alone is also true of a
            // field not shown yet; the attribute singles out one that was hidden on purpose and
            // has to stay so.
            const bool hidden = field->isHidden() && field->testAttribute(Qt::WA_WState_ExplicitShowHide);
            // An interface already made for the field would read it as a plain field.
            if (QAccessibleInterface* old = QAccessible::queryAccessibleInterface(field))
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
            field->setParent(grid);
            field->setGeometry(where);
            // A field is hidden by the move; it shows with the dialog, or now if that is up.
            if (!hidden && dialog->isVisible())
                field->show();
        }
    }
}

} // namespace stochord
