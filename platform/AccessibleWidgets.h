#pragma once

#include <QAccessibleWidget>

namespace stochord {

class ButtonWidget;
class CheckWidget;

// A push button of the custom-control look, also one that shows only a
// picture: named by its caption ("Toggle", "Cauchy"), or by its standard
// face ("OK", "Cancel", "Help"). A picture static is a graphic.
class ButtonAccessible : public QAccessibleWidget {
public:
    explicit ButtonAccessible(ButtonWidget* button);
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    // Without the label under a picture button that hands it its mnemonic:
    // that label repeats or begins the button's name ("Expon" under "Exponential").
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match = QAccessible::AllRelations) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    ButtonWidget* button() const;
};

// A check box or radio of the custom-control look: its state lives in
// CheckWidget::state() (0, 1, 2 for grayed), not in QAbstractButton.
class CheckAccessible : public QAccessibleWidget {
public:
    explicit CheckAccessible(CheckWidget* check);
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    CheckWidget* check() const;
};

} // namespace stochord
