/*
 * Wraps a QComboBox as a dialog control, either a plain list or one with an edit part. Its main
 * care is to keep the selected index and the typed text from disturbing each other, since Qt
 * rewrites the edit part whenever the index moves. Only a person's choice reaches Notify; changes
 * made by the program go straight to the widget.
 */
#include "platform/TComboBox.h"

#include "platform/Accessibility.h"
#include "platform/TDialog.h"
#include "platform/TWindow.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

namespace stochord {

namespace {

// Runs while the TControl base is being initialised, so it works from its arguments alone. The
// edit part must be switched on before the completer and text limit are set, because a plain list
// has no line edit.
QComboBox* makeCombo(TDialog& dialog, const res::ControlTemplate& control)
{
    auto* combo = new QComboBox(dialog.DialogWidget());
    combo->setEditable(control.kind == res::ControlKind::DropDownCombo);
    // Pressing Enter in the edit part must not add the typed text to the list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(12);
    if (combo->isEditable()) {
        combo->setCompleter(nullptr); // typed text stays as typed
        if (control.textLimit > 0) {
            combo->lineEdit()->setMaxLength(control.textLimit);
        }
    }
    return combo;
}

// The cast holds because the constructor hands TControl nothing but the combo from makeCombo.
QComboBox* comboOf(QWidget* widget)
{
    return static_cast<QComboBox*>(widget);
}

QString toQ(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

TComboBox::TComboBox(TDialog& dialog, const res::ControlTemplate& control)
    : TControl(dialog, control, makeCombo(dialog, control))
{
    auto* combo = comboOf(Widget());
    // Drop-down templates give the height of the open list; the closed box is one line.
    QRect geometry = combo->geometry();
    // With a template height of 120 pixels and a size hint of 24 the box becomes 24 high; a
    // template lower than the hint keeps its height.
    geometry.setHeight(std::min(geometry.height(), combo->sizeHint().height()));
    combo->setGeometry(geometry);
    combo->setCurrentIndex(-1);
    // Qt emits activated only for a person's choice, also when the same entry is chosen again;
    // currentIndexChanged would fire for the program's calls too.
    QObject::connect(combo, &QComboBox::activated, combo, [this](int) { Notify(kNotifySelChange); });
    // A closed drop-down changed by the arrow keys: a screen reader hears no
    // change of its value, so the new entry is announced. The open list's
    // current line is read as the keyboard moves.
    announceCurrentItemOnFocus(*combo->view()); // the open list says where it is
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [combo](int index) {
        if (index >= 0 && combo->hasFocus() && !combo->view()->isVisible())
            announce(*combo, combo->currentText().trimmed());
    });
}

bool TComboBox::HasEditPart() const
{
    return comboOf(Widget())->isEditable();
}

int TComboBox::AddString(std::string_view text)
{
    auto* combo = comboOf(Widget());
    // Saved before addItem, which selects the first entry of an empty combo and so overwrites
    // typed text. With "7" typed and "10" added, the index goes to 0 and back to -1, then "7" is
    // restored.
    const QString edit = combo->isEditable() ? combo->currentText() : QString();
    const int selected = combo->currentIndex();
    combo->addItem(toQ(text));
    // Adding the first entry must not select it.
    if (combo->currentIndex() != selected) {
        combo->setCurrentIndex(selected);
        if (combo->isEditable()) {
            combo->setEditText(edit);
        }
    }
    return combo->count() - 1;
}

void TComboBox::ClearList()
{
    auto* combo = comboOf(Widget());
    combo->clear();
    combo->setCurrentIndex(-1);
}

int TComboBox::GetCount() const
{
    return comboOf(Widget())->count();
}

int TComboBox::GetSelIndex() const
{
    return comboOf(Widget())->currentIndex();
}

int TComboBox::SetSelIndex(int index)
{
    auto* combo = comboOf(Widget());
    // Every index out of range clears the selection, not only -1, and a combo loses its typed text
    // as well.
    if (index < 0 || index >= combo->count()) {
        combo->setCurrentIndex(-1);
        if (combo->isEditable()) {
            combo->setEditText(QString());
        }
        return -1;
    }
    combo->setCurrentIndex(index);
    return index;
}

std::string TComboBox::GetString(int index) const
{
    if (index < 0 || index >= GetCount()) {
        return {};
    }
    return comboOf(Widget())->itemText(index).toStdString();
}

int TComboBox::SetSelString(std::string_view text)
{
    auto* combo = comboOf(Widget());
    const QString wanted = toQ(text);
    for (int i = 0; i < combo->count(); ++i) {
        // The order of the list decides: "1" selects "10" if that stands before "1 ". On a match
        // the edit part shows the whole entry, not the text asked for.
        if (combo->itemText(i).startsWith(wanted, Qt::CaseInsensitive)) {
            combo->setCurrentIndex(i);
            return i;
        }
    }
    if (combo->isEditable()) {
        combo->setCurrentIndex(-1);
        // Set after the index, since dropping the selection rewrites the edit part.
        combo->setEditText(wanted);
    }
    return -1;
}

std::string TComboBox::GetText() const
{
    auto* combo = comboOf(Widget());
    if (combo->isEditable()) {
        return combo->currentText().toStdString();
    }
    return combo->currentIndex() < 0 ? std::string() : combo->currentText().toStdString();
}

void TComboBox::SetText(std::string_view text)
{
    auto* combo = comboOf(Widget());
    if (combo->isEditable()) {
        // The selected index stays as it was, so GetSelIndex can still name an entry that differs
        // from the text shown.
        combo->setEditText(toQ(text));
    } else {
        SetSelString(text);
    }
}

void TComboBox::SetTextLimit(int characters)
{
    auto* combo = comboOf(Widget());
    if (combo->isEditable()) {
        // Zero or less restores 32767, the default limit of QLineEdit.
        combo->lineEdit()->setMaxLength(characters > 0 ? characters : 32767);
    }
}

} // namespace stochord
