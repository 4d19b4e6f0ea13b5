/*
 * Builds a single-selection Qt list for a dialog control and turns a person's selection changes
 * and double clicks into notifications to the dialog. Three signal paths lead to Notify: a change
 * of current row, a Space press that changes the selection, and a double click. Each first reads
 * the "quiet" property on the list widget, which the methods that change entries or selection hold
 * true while they work. Drawing is left to a TabListDelegate installed at creation, and the tab
 * stop and column methods cast the list's delegate back to that type.
 */
#include "platform/TListBox.h"

#include "platform/Accessibility.h"
#include "platform/DialogUnits.h"
#include "platform/TDialog.h"
#include "platform/TWindow.h"
#include "platform/TabListDelegate.h"

#include <QDialog>
#include <QKeyEvent>
#include <QListWidget>

#include <functional>

namespace stochord {

namespace {

// Space selects the current line. Qt's list also starts a type-ahead search
// for " " after it, and every line of a column layout begins with a blank:
// the search jumped to the first line whatever line was current.
class ListWidget : public QListWidget {
public:
    using QListWidget::QListWidget;

    // A person's Space changed which line is selected.
    std::function<void()> spaceSelected;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Only plain Space, keypad or Ctrl variants are handled here; Space with Shift or Alt,
        // like every other key, keeps Qt's behaviour.
        if (event->key() != Qt::Key_Space ||
            (event->modifiers() & ~Qt::KeypadModifier & ~Qt::ControlModifier)) {
            QListWidget::keyPressEvent(event);
            return;
        }
        const QModelIndex current = currentIndex();
        if (current.isValid() && selectionModel() != nullptr) {
            // Space leaves the current row where it is, so currentRowChanged stays silent and the
            // change must be reported separately. Comparing before and after keeps Space on an
            // already selected line from notifying again, while Ctrl+Space, which can deselect,
            // does notify.
            const bool was = selectionModel()->isSelected(current);
            selectionModel()->select(current, selectionCommand(current, event));
            if (was != selectionModel()->isSelected(current) && spaceSelected)
                spaceSelected();
        }
        event->accept();
    }
};

QListWidget* makeList(TDialog& dialog, const res::ControlTemplate& control)
{
    auto* list = new ListWidget(dialog.DialogWidget());
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSortingEnabled(false);
    list->setUniformItemSizes(true);
    list->setFrameShape((control.flags & res::kNoBorder) != 0 ? QFrame::NoFrame : QFrame::Box);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A list with a scroll bar keeps it, disabled, when everything fits.
    list->setVerticalScrollBarPolicy((control.flags & res::kVScroll) != 0 ? Qt::ScrollBarAlwaysOn
                                                                          : Qt::ScrollBarAsNeeded);
    auto* delegate = new TabListDelegate(list);
    list->setItemDelegate(delegate);
    return list;
}

QListWidget* listOf(QWidget* widget)
{
    return static_cast<QListWidget*>(widget);
}

QString toQ(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The program's own changes send no notifications.
class Quiet {
public:
    // The earlier value is kept and put back, so a nested Quiet does not end the silence of the
    // outer one.
    explicit Quiet(QWidget* widget) : widget_(widget), was_(widget->property("quiet").toBool())
    {
        widget_->setProperty("quiet", true);
    }
    ~Quiet() { widget_->setProperty("quiet", was_); }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

private:
    QWidget* widget_;
    bool was_;
};

} // namespace

TListBox::TListBox(TDialog& dialog, const res::ControlTemplate& control)
    : TControl(dialog, control, makeList(dialog, control))
{
    auto* list = listOf(Widget());
    // Needs the delegate that makeList installed, since this also sets its first tab stop.
    SetFixedPitch(false);
    announceCurrentItemOnFocus(*list); // back from a dialog, the list says where it is
    QObject::connect(list, &QListWidget::currentRowChanged, list, [this, list](int) {
        if (!list->property("quiet").toBool()) {
            Notify(kNotifySelChange);
        }
    });
    static_cast<ListWidget*>(list)->spaceSelected = [this, list] {
        if (!list->property("quiet").toBool()) {
            Notify(kNotifySelChange);
        }
    };
    QObject::connect(list, &QListWidget::itemDoubleClicked, list, [this, list](QListWidgetItem*) {
        if (!list->property("quiet").toBool()) {
            Notify(kNotifyDoubleClick);
        }
    });
}

int TListBox::AddString(std::string_view text)
{
    Quiet quiet(Widget());
    listOf(Widget())->addItem(toQ(text));
    return GetCount() - 1;
}

int TListBox::InsertString(std::string_view text, int index)
{
    if (index < 0) {
        return AddString(text);
    }
    // An index equal to the count is valid and appends: with 3 entries, 3 inserts at the end and 4
    // gives -1.
    if (index > GetCount()) {
        return -1;
    }
    Quiet quiet(Widget());
    listOf(Widget())->insertItem(index, toQ(text));
    return index;
}

void TListBox::SetSpokenText(int index, std::string_view text)
{
    if (QListWidgetItem* item = listOf(Widget())->item(index)) {
        // An invalid QVariant clears the role, so the entry's own text is spoken again.
        item->setData(Qt::AccessibleTextRole, text.empty() ? QVariant() : QVariant(toQ(text)));
    }
}

int TListBox::DeleteString(int index)
{
    if (index < 0 || index >= GetCount()) {
        return -1;
    }
    Quiet quiet(Widget());
    auto* list = listOf(Widget());
    // Read before the removal, because Qt then selects a neighbour of a removed current row and
    // later rows move down by one. With row 2 of 5 selected, deleting row 2 leaves no selection
    // and returns 4; deleting row 0 leaves the same entry selected, now as row 1.
    const int selected = GetSelIndex();
    delete list->takeItem(index);
    // Deleting the selected entry leaves nothing selected; others keep theirs.
    if (selected == index) {
        list->setCurrentRow(-1);
        list->clearSelection();
    }
    return GetCount();
}

void TListBox::ClearList()
{
    Quiet quiet(Widget());
    listOf(Widget())->clear();
}

int TListBox::GetCount() const
{
    return listOf(Widget())->count();
}

int TListBox::GetSelIndex() const
{
    auto* list = listOf(Widget());
    // Asks for the selection, not the current row: a line can be current without being selected.
    const auto selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.front());
}

int TListBox::SetSelIndex(int index)
{
    Quiet quiet(Widget());
    auto* list = listOf(Widget());
    if (index < 0 || index >= GetCount()) {
        // The current row is cleared too; otherwise a person's later click on that same row would
        // change no current row and send no notification.
        list->setCurrentRow(-1);
        list->clearSelection();
        return -1;
    }
    list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    list->scrollToItem(list->item(index));
    return index;
}

std::string TListBox::GetString(int index) const
{
    if (index < 0 || index >= GetCount()) {
        return {};
    }
    return listOf(Widget())->item(index)->text().toStdString();
}

void TListBox::SetFixedPitch(bool fixed)
{
    auto* list = listOf(Widget());
    list->setFont(fixed ? DialogUnits::fixedPitchFont() : Dialog().DialogWidget()->font());
    list->setProperty("fixedPitch", fixed);
    // Tab stops stay where the dialog font puts them: every 32 dialog units.
    const DialogUnits units(Dialog().DialogWidget()->font());
    static_cast<TabListDelegate*>(list->itemDelegate())->setTabStop(units.x(32));
}

bool TListBox::IsFixedPitch() const
{
    return listOf(Widget())->property("fixedPitch").toBool();
}

int TListBox::TabStopWidth() const
{
    return static_cast<TabListDelegate*>(listOf(Widget())->itemDelegate())->tabStop();
}

void TListBox::SetColumns(std::vector<ListColumn> columns)
{
    auto* list = listOf(Widget());
    static_cast<TabListDelegate*>(list->itemDelegate())->setColumns(std::move(columns));
    // The new columns reach only the delegate, so the view has to be told to repaint.
    list->viewport()->update();
}

std::vector<ListColumn> TListBox::Columns() const
{
    return static_cast<TabListDelegate*>(listOf(Widget())->itemDelegate())->columns();
}

} // namespace stochord
