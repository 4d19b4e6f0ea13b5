/*
 * Exposes a QLineEdit to assistive technology as editable text, turning queries and edits into
 * calls on the field. Text that is read out passes through shownText, so a masked field yields
 * asterisks or nothing. A SelectionMemory owned by the field records at focus loss whether the
 * whole text was selected. That note is a dynamic property of the field, so it outlives any one
 * accessible interface. The selection queries consult it through keepsWholeSelection and go on
 * reporting the selection after the focus has moved away.
 */
#include "platform/LineEditAccessible.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>

#include <algorithm>

namespace stochord {

namespace {

constexpr const char* kWholeSelection = "stochordWholeSelection";
constexpr const char* kWatched = "stochordSelectionWatched";

// The widget whose focus a field's is: an editable drop-down's own, which
// hands its focus events on to its field without the field being focused.
const QWidget& focusOwner(const QLineEdit& field)
{
    // Both tests are needed: a field that merely sits in a combo box without being its line edit
    // answers for its own focus.
    auto* combo = qobject_cast<const QComboBox*>(field.parentWidget());
    return combo != nullptr && combo->lineEdit() == &field ? *combo : static_cast<const QWidget&>(field);
}

// Notes, as the focus leaves a field, whether its whole text was selected.
class SelectionMemory : public QObject {
public:
    explicit SelectionMemory(QLineEdit* field) : QObject(field), field_(field)
    {
        const_cast<QWidget&>(focusOwner(*field)).installEventFilter(this);
        // The note describes the text as it was when the focus left. If "50" was noted and the
        // program then sets "75", the note is dropped and no selection is reported.
        QObject::connect(field, &QLineEdit::textChanged, this,
                         [field] { field->setProperty(kWholeSelection, false); });
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        // Also while the field is being destroyed, when it is a QLineEdit no more.
        auto* field = qobject_cast<QLineEdit*>(field_.data());
        if (field == nullptr)
            return false;
        // An event filter runs before the widget handles the event, so the selection can still be
        // read here even though QLineEdit may clear it while handling the focus loss.
        if (event->type() == QEvent::FocusOut)
            field->setProperty(kWholeSelection,
                               field->hasSelectedText() && field->selectedText() == field->text());
        else if (event->type() == QEvent::FocusIn)
            field->setProperty(kWholeSelection, false);
        return false;
    }

private:
    QPointer<QObject> field_;
};

} // namespace

bool keepsWholeSelection(const QLineEdit& field)
{
    // The note counts only without the focus; a focused field answers with its real selection.
    return !focusOwner(field).hasFocus() && !field.text().isEmpty() &&
           field.property(kWholeSelection).toBool();
}

LineEditAccessible::LineEditAccessible(QLineEdit* field) : QAccessibleWidget(field, QAccessible::EditableText)
{
    addControllingSignal(QStringLiteral("textChanged(const QString&)"));
    addControllingSignal(QStringLiteral("returnPressed()"));
    // One per field, however often its interface is made anew.
    if (!field->property(kWatched).toBool()) {
        field->setProperty(kWatched, true);
        // The field is its parent and deletes it, so it stays when this interface goes.
        new SelectionMemory(field);
    }
}

QLineEdit* LineEditAccessible::field() const
{
    return static_cast<QLineEdit*>(widget());
}

// Masked modes give one asterisk per UTF-16 unit, so "50" becomes "**" and offsets keep their
// meaning. PasswordEchoOnEdit is masked too, even while the field shows what is being typed.
QString LineEditAccessible::shownText() const
{
    switch (field()->echoMode()) {
    case QLineEdit::Normal:
        return field()->text();
    case QLineEdit::NoEcho:
        return {};
    default:
        return QString(field()->text().size(), QLatin1Char('*'));
    }
}

void* LineEditAccessible::interface_cast(QAccessible::InterfaceType t)
{
    // The cast to the exact base must come before the conversion to void*, because each base
    // subobject can have its own address and the caller casts straight back to that type.
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (t == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

QString LineEditAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return shownText();
    QString text = QAccessibleWidget::text(t);
    if (text.isEmpty() && t == QAccessible::Description)
        text = field()->placeholderText();
    return text;
}

void LineEditAccessible::setText(QAccessible::Text t, const QString& text)
{
    if (t != QAccessible::Value) {
        QAccessibleWidget::setText(t, text);
        return;
    }
    // validate() may alter its arguments, so it gets a copy, and the field receives the caller's
    // text. Intermediate input is refused as well: with an integer range of 10 to 99, "5" changes
    // nothing.
    QString fixed = text;
    int position = 0;
    if (field()->validator() != nullptr &&
        field()->validator()->validate(fixed, position) != QValidator::Acceptable)
        return;
    field()->setText(text);
}

QAccessible::State LineEditAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = field()->isReadOnly();
    state.editable = !field()->isReadOnly();
    state.passwordEdit = field()->echoMode() != QLineEdit::Normal;
    state.selectableText = true;
    return state;
}

void LineEditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0)
        return;
    // A remembered "50" reports 0 to 2 here, although the field itself may have no selection left.
    if (keepsWholeSelection(*field())) {
        *endOffset = static_cast<int>(field()->text().size());
        return;
    }
    if (field()->hasSelectedText()) {
        *startOffset = field()->selectionStart();
        *endOffset = field()->selectionEnd();
    }
}

int LineEditAccessible::selectionCount() const
{
    return field()->hasSelectedText() || keepsWholeSelection(*field()) ? 1 : 0;
}

// A line edit has a single selection, so adding one replaces the current one.
void LineEditAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void LineEditAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        field()->deselect();
}

void LineEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    // QLineEdit takes a length, not an end: 2 to 5 becomes start 2, length 3. Reversed offsets
    // give a negative length, which selects backwards from the start.
    if (selectionIndex == 0)
        field()->setSelection(startOffset, endOffset - startOffset);
}

int LineEditAccessible::cursorPosition() const
{
    return field()->cursorPosition();
}

void LineEditAccessible::setCursorPosition(int position)
{
    field()->setCursorPosition(position);
}

QString LineEditAccessible::text(int startOffset, int endOffset) const
{
    const QString all = shownText();
    // The start is clamped first because it is the lower bound for the end, and std::clamp needs
    // its bounds in order. A negative end means the end of the text: for "50", 1 to -1 gives "0",
    // and 5 to 9 gives an empty string.
    startOffset = std::clamp(startOffset, 0, static_cast<int>(all.size()));
    endOffset = endOffset < 0 ? static_cast<int>(all.size())
                              : std::clamp(endOffset, startOffset, static_cast<int>(all.size()));
    return all.mid(startOffset, endOffset - startOffset);
}

int LineEditAccessible::characterCount() const
{
    return static_cast<int>(field()->text().size());
}

QRect LineEditAccessible::characterRect(int offset) const
{
    // Where the field lays its text out, measured with its font; good enough
    // for a magnifier or a review cursor to find the character.
    QStyleOptionFrame option;
    option.initFrom(field());
    const QRect contents = field()
                               ->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, field())
                               .marginsRemoved(field()->textMargins());
    const QString all = shownText();
    if (offset < 0 || offset >= all.size())
        return {};
    const QFontMetrics metrics(field()->font());
    // The character starts after the width of the text before it: with contents at 2 and digits 7
    // pixels wide, offset 1 lies at x = 9.
    const int x = contents.left() + metrics.horizontalAdvance(all.left(offset));
    const QRect local(x, contents.top(), metrics.horizontalAdvance(all.at(offset)), contents.height());
    return QRect(field()->mapToGlobal(local.topLeft()), local.size());
}

int LineEditAccessible::offsetAtPoint(const QPoint& point) const
{
    return field()->cursorPositionAt(field()->mapFromGlobal(point));
}

void LineEditAccessible::scrollToSubstring(int startIndex, int)
{
    // QLineEdit scrolls to keep its cursor in view, so moving the cursor brings the start into
    // sight. This also drops any selection.
    field()->setCursorPosition(startIndex);
}

QString LineEditAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    // The whole text is one run without attributes of its own.
    const int count = characterCount();
    // An offset equal to the count is accepted, since the cursor can stand after the last
    // character.
    if (offset < 0 || offset > count) {
        *startOffset = *endOffset = -1;
        return {};
    }
    *startOffset = 0;
    *endOffset = count;
    return {};
}

void LineEditAccessible::deleteText(int startOffset, int endOffset)
{
    field()->setSelection(startOffset, endOffset - startOffset);
    field()->del();
}

void LineEditAccessible::insertText(int offset, const QString& text)
{
    // Moving the cursor also clears the selection; otherwise insert() would replace the selected
    // text.
    field()->setCursorPosition(offset);
    field()->insert(text);
}

void LineEditAccessible::replaceText(int startOffset, int endOffset, const QString& text)
{
    field()->setSelection(startOffset, endOffset - startOffset);
    // insert() replaces the selection just made and applies the field's validator to the result.
    // With equal offsets nothing is selected and the text goes in at the start offset.
    field()->insert(text);
}

} // namespace stochord
