#pragma once

#include <QAccessibleWidget>

class QComboBox;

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
    // A radio in a group box is labelled by the box ("Octave Displacement").
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match = QAccessible::AllRelations) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    CheckWidget* check() const;
};

// A drop-down as a screen reader reads it on this desktop: named by its
// label (the labelled-by relation) or its own accessible name, its entry its
// value, and that entry also as its text, which is where Orca looks for the
// value of a list that exposes no selection (Qt's bridge exposes none).
// Children: the list that opens, and an editable combo's field.
class ComboAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ComboAccessible(QComboBox* combo);

    void* interface_cast(QAccessible::InterfaceType t) override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

    // QAccessibleTextInterface: the entry, read-only.
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    QComboBox* combo() const;
    QString entry() const;
};

} // namespace stochord
