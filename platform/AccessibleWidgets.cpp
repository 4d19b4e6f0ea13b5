/*
 * Answers a screen reader's questions about push buttons, check boxes, radios and drop-downs by
 * asking the live widget on each call, so no copy here can go stale. Each class starts from
 * QAccessibleWidget's answer and changes what the widget's own caption, face or state says
 * differently. Actions go back through the widget's own click and popup calls, so the program
 * reacts as it does to a user. A drop-down also answers as a text interface, whose offsets all
 * count within the string that entry() returns.
 */
#include "platform/AccessibleWidgets.h"

#include "platform/Accessibility.h"
#include "platform/ButtonWidget.h"
#include "platform/CheckWidget.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace stochord {

namespace {

// The caption a button's face shows when its template gave it none.
QString standardCaption(ButtonFace face)
{
    // An empty result tells text() that the face has no caption of its own to offer.
    switch (face) {
    case ButtonFace::Ok:
        return QStringLiteral("OK");
    case ButtonFace::Cancel:
        return QStringLiteral("Cancel");
    case ButtonFace::Help:
        return QStringLiteral("Help");
    default:
        return {};
    }
}

// At most one key, written as the platform shows it to users. A caption's mnemonic sets the
// shortcut, so "&Help" gives Alt+H where mnemonics are in use.
QStringList mnemonicBinding(const QAbstractButton& button)
{
    const QKeySequence key = button.shortcut();
    if (key.isEmpty()) {
        return {};
    }
    return {key.toString(QKeySequence::NativeText)};
}

} // namespace

// The role is settled once, from the face. Registering the clicked signal lets the base class's
// relations() report its receivers as what the button controls; a picture registers none.
ButtonAccessible::ButtonAccessible(ButtonWidget* button)
    : QAccessibleWidget(button,
                        button->face() == ButtonFace::Picture ? QAccessible::Graphic : QAccessible::Button)
{
    if (button->face() != ButtonFace::Picture) {
        addControllingSignal(QStringLiteral("clicked(bool)"));
    }
}

ButtonWidget* ButtonAccessible::button() const
{
    // The cast holds because the constructor accepts nothing but a ButtonWidget.
    return static_cast<ButtonWidget*>(widget());
}

QString ButtonAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name) {
        // A name set on the widget explicitly wins over its caption.
        if (!widget()->accessibleName().isEmpty()) {
            return widget()->accessibleName();
        }
        QString caption = withoutMnemonic(button()->text());
        // Templates write "Button" where the standard face stands.
        if (caption.isEmpty() ||
            (button()->face() != ButtonFace::Text && caption == QLatin1String("Button"))) {
            // An Ok face with the text "Button" reads "OK"; a Bitmap face with that text finds no
            // standard caption and still reads "Button".
            const QString standard = standardCaption(button()->face());
            if (!standard.isEmpty()) {
                caption = standard;
            }
        }
        return caption;
    }
    if (t == QAccessible::Accelerator) {
        const QStringList keys = mnemonicBinding(*button());
        return keys.isEmpty() ? QString() : keys.front();
    }
    return QAccessibleWidget::text(t);
}

QAccessible::State ButtonAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    if (button()->face() == ButtonFace::Picture) {
        // A graphic has no pressed or default state, so neither is filled in.
        state.focusable = false;
        return state;
    }
    state.pressed = button()->isDown();
    state.defaultButton = button()->isDefault();
    return state;
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
ButtonAccessible::relations(QAccessible::Relation match) const
{
    auto all = QAccessibleWidget::relations(match);
    // Drops just the QLabel whose buddy is this button; a label relation from anything else stays.
    // The relation is a set of flags, hence the bit test, and an interface may stand for no
    // QObject, hence the null checks.
    all.erase(std::remove_if(all.begin(), all.end(),
                             [this](const QPair<QAccessibleInterface*, QAccessible::Relation>& relation) {
                                 auto* label = relation.first != nullptr
                                                   ? qobject_cast<QLabel*>(relation.first->object())
                                                   : nullptr;
                                 return (relation.second & QAccessible::Label) != 0 && label != nullptr &&
                                        label->buddy() == widget();
                             }),
              all.end());
    return all;
}

QStringList ButtonAccessible::actionNames() const
{
    if (button()->face() == ButtonFace::Picture || !widget()->isEnabled()) {
        return {};
    }
    return {pressAction()};
}

void ButtonAccessible::doAction(const QString& actionName)
{
    // Repeats the tests of actionNames(), since the button may have been disabled after a client
    // fetched the list.
    if (actionName == pressAction() && widget()->isEnabled() && button()->face() != ButtonFace::Picture) {
        // Shows the press and clicks a moment later from a timer, so a handler that opens a modal
        // dialog does not hold up the caller.
        button()->animateClick();
    }
}

QStringList ButtonAccessible::keyBindingsForAction(const QString& actionName) const
{
    return actionName == pressAction() ? mnemonicBinding(*button()) : QStringList();
}

CheckAccessible::CheckAccessible(CheckWidget* check)
    : QAccessibleWidget(check, check->isRadio() ? QAccessible::RadioButton : QAccessible::CheckBox)
{
}

CheckWidget* CheckAccessible::check() const
{
    return static_cast<CheckWidget*>(widget());
}

QString CheckAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name) {
        if (!widget()->accessibleName().isEmpty()) {
            return widget()->accessibleName();
        }
        return withoutMnemonic(check()->text());
    }
    if (t == QAccessible::Accelerator) {
        const QStringList keys = mnemonicBinding(*check());
        return keys.isEmpty() ? QString() : keys.front();
    }
    return QAccessibleWidget::text(t);
}

QAccessible::State CheckAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    // Checked and mixed exclude each other: state 2 reads as mixed and not checked, state 0 as
    // neither.
    state.checked = check()->state() == 1;
    state.checkStateMixed = check()->state() == 2;
    return state;
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
CheckAccessible::relations(QAccessible::Relation match) const
{
    auto all = QAccessibleWidget::relations(match);
    // Without the property the value is a null pointer, the cast passes it on, and no box is
    // added.
    auto* group = qobject_cast<QWidget*>(widget()->property("stochordGroupBox").value<QObject*>());
    if (group != nullptr && (match & QAccessible::Label) != 0) {
        if (QAccessibleInterface* box = QAccessible::queryAccessibleInterface(group))
            all.append({box, QAccessible::Label});
    }
    return all;
}

QStringList CheckAccessible::actionNames() const
{
    if (!widget()->isEnabled()) {
        return {};
    }
    return {check()->isRadio() ? pressAction() : toggleAction()};
}

void CheckAccessible::doAction(const QString& actionName)
{
    // Either action name works for both kinds, although actionNames() offers a radio "press" and a
    // box "toggle".
    if ((actionName == toggleAction() || actionName == pressAction()) && widget()->isEnabled()) {
        check()->click();
    }
}

QStringList CheckAccessible::keyBindingsForAction(const QString& actionName) const
{
    // Going through actionNames() leaves a disabled control without a binding, and a radio without
    // one for toggling.
    return actionNames().contains(actionName) ? mnemonicBinding(*check()) : QStringList();
}

ComboAccessible::ComboAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

QComboBox* ComboAccessible::combo() const
{
    return static_cast<QComboBox*>(widget());
}

QString ComboAccessible::entry() const
{
    return combo()->isEditable() ? combo()->lineEdit()->text() : combo()->currentText();
}

void* ComboAccessible::interface_cast(QAccessible::InterfaceType t)
{
    // An editable combo leaves its text to its field, which is child 1. The cast matters: the
    // result is a void pointer, and with two base classes the text interface lies at another
    // address than the object itself.
    if (t == QAccessible::TextInterface && !combo()->isEditable())
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

int ComboAccessible::childCount() const
{
    // The list is child 0 and the field, if there is one, child 1; child() relies on this count
    // before it touches the field.
    return combo()->isEditable() && combo()->lineEdit() != nullptr ? 2 : 1;
}

QAccessibleInterface* ComboAccessible::child(int index) const
{
    if (index == 0)
        return QAccessible::queryAccessibleInterface(combo()->view());
    if (index == 1 && childCount() == 2)
        return QAccessible::queryAccessibleInterface(combo()->lineEdit());
    return nullptr;
}

int ComboAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // Comparing pointers works because Qt keeps one interface per object and hands out the same
    // one at each query.
    for (int i = 0; i < childCount(); ++i)
        if (this->child(i) == child)
            return i;
    return -1;
}

QString ComboAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return entry();
    if (t == QAccessible::Name) {
        // Named by its label where it has one; the entry is its value.
        const QString name = widget()->accessibleName();
        return name.isEmpty() ? entry() : name;
    }
    return QAccessibleWidget::text(t);
}

QAccessible::State ComboAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    state.expanded = combo()->view() != nullptr && combo()->view()->isVisible();
    // Derived from expanded, so the two can't both be set or both be missing.
    state.collapsed = !state.expanded;
    state.editable = combo()->isEditable();
    state.readOnly = !combo()->isEditable();
    return state;
}

QStringList ComboAccessible::actionNames() const
{
    return {showMenuAction(), pressAction()};
}

void ComboAccessible::doAction(const QString& actionName)
{
    // Both names do the same: they close an open list and open a closed one.
    if (actionName == showMenuAction() || actionName == pressAction()) {
        if (combo()->view()->isVisible())
            combo()->hidePopup();
        else
            combo()->showPopup();
    }
}

QStringList ComboAccessible::keyBindingsForAction(const QString&) const
{
    return {};
}

QString ComboAccessible::text(int startOffset, int endOffset) const
{
    const QString all = entry();
    // The start is clamped first because it is the lower bound for the end. With "Major", 2 and -1
    // give "jor", 0 and 99 give the whole word, and 4 and 2 give an empty string.
    startOffset = std::clamp(startOffset, 0, static_cast<int>(all.size()));
    endOffset = endOffset < 0 ? static_cast<int>(all.size())
                              : std::clamp(endOffset, startOffset, static_cast<int>(all.size()));
    return all.mid(startOffset, endOffset - startOffset);
}

int ComboAccessible::characterCount() const
{
    return static_cast<int>(entry().size());
}

QString ComboAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    // One run: Orca joins runs to cut the text it speaks.
    *startOffset = 0;
    *endOffset = offset >= 0 && offset <= characterCount() ? characterCount() : 0;
    return {};
}

} // namespace stochord
