/*
 * Keeps the check state in a CheckWidget and routes changes through SetCheck, which tells the
 * group about real changes. A click runs from clickedByPerson through NextState to SetCheck, and
 * then on to the dialog as a notification.
 */
#include "platform/TCheckBox.h"

#include "platform/CheckWidget.h"
#include "platform/TDialog.h"
#include "platform/TGroupBox.h"
#include "platform/TWindow.h"

#include <QDialog>

namespace stochord {

namespace {

CheckWidget* makeCheck(TDialog& dialog, const res::ControlTemplate& control)
{
    return new CheckWidget(
        control.kind == res::ControlKind::RadioButton,
        QString::fromUtf8(control.text.data(), static_cast<qsizetype>(control.text.size())),
        dialog.DialogWidget());
}

CheckWidget* checkOf(QWidget* widget)
{
    return static_cast<CheckWidget*>(widget);
}

} // namespace

TCheckBox::TCheckBox(TDialog& dialog, const res::ControlTemplate& control)
    : TControl(dialog, control, makeCheck(dialog, control))
{
    QObject::connect(checkOf(Widget()), &QAbstractButton::clicked, Widget(), [this] { clickedByPerson(); });
}

int TCheckBox::GetCheck() const
{
    return checkOf(Widget())->state();
}

void TCheckBox::SetCheck(int state)
{
    // Values outside 0 to 2 count as checked, so 5 and -1 both become 1.
    if (state < kUnchecked || state > kGrayed) {
        state = kChecked;
    }
    // Setting the present state again does not reach the group.
    if (state == GetCheck()) {
        return;
    }
    checkOf(Widget())->setState(state);
    stateChanged();
}

void TCheckBox::Toggle()
{
    SetCheck(NextState(GetCheck()));
}

int TCheckBox::NextState(int state) const
{
    if (Kind() == res::ControlKind::ThreeStateCheckBox) {
        return (state + 1) % 3;
    }
    return state == kUnchecked ? kChecked : kUnchecked;
}

void TCheckBox::clickedByPerson()
{
    // The state moves first, so the dialog's handler already reads the new one through GetCheck.
    SetCheck(NextState(GetCheck()));
    Notify(kNotifyClicked);
}

void TCheckBox::stateChanged()
{
    if (group_ != nullptr) {
        group_->SelectionChanged(Id());
    }
}

} // namespace stochord
