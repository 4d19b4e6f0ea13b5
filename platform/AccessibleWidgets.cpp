#include "platform/AccessibleWidgets.h"

#include "platform/Accessibility.h"
#include "platform/ButtonWidget.h"
#include "platform/CheckWidget.h"

#include <QKeySequence>
#include <QLabel>

#include <algorithm>

namespace stochord {

namespace {

// The caption a button's face shows when its template gave it none.
QString standardCaption(ButtonFace face)
{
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

QStringList mnemonicBinding(const QAbstractButton& button)
{
    const QKeySequence key = button.shortcut();
    if (key.isEmpty()) {
        return {};
    }
    return {key.toString(QKeySequence::NativeText)};
}

} // namespace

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
    return static_cast<ButtonWidget*>(widget());
}

QString ButtonAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name) {
        if (!widget()->accessibleName().isEmpty()) {
            return widget()->accessibleName();
        }
        QString caption = withoutMnemonic(button()->text());
        // Templates write "Button" where the standard face stands.
        if (caption.isEmpty() ||
            (button()->face() != ButtonFace::Text && caption == QLatin1String("Button"))) {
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
    if (actionName == pressAction() && widget()->isEnabled() && button()->face() != ButtonFace::Picture) {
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
    state.checked = check()->state() == 1;
    state.checkStateMixed = check()->state() == 2;
    return state;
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
    if ((actionName == toggleAction() || actionName == pressAction()) && widget()->isEnabled()) {
        check()->click();
    }
}

QStringList CheckAccessible::keyBindingsForAction(const QString& actionName) const
{
    return actionNames().contains(actionName) ? mnemonicBinding(*check()) : QStringList();
}

} // namespace stochord
