/*
 * Wraps a QGroupBox as a dialog control, either making the widget from a template entry or
 * attaching a further wrapper to one the dialog already holds.
 */
#include "platform/TGroupBox.h"

#include "platform/TDialog.h"

#include <QDialog>
#include <QGroupBox>

namespace stochord {

namespace {

QGroupBox* makeGroup(TDialog& dialog, const res::ControlTemplate& control)
{
    auto* box =
        new QGroupBox(QString::fromUtf8(control.text.data(), static_cast<qsizetype>(control.text.size())),
                      dialog.DialogWidget());
    // Mouse events fall through the box, so it can't catch clicks meant for widgets it overlaps.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

QWidget* existingWidget(TDialog& dialog, int id)
{
    // With duplicate ids the first control's widget is taken; an unknown id yields nullptr.
    TControl* control = dialog.FindControl(id);
    return control != nullptr ? control->Widget() : nullptr;
}

} // namespace

TGroupBox::TGroupBox(TDialog& dialog, const res::ControlTemplate& control)
    : TControl(dialog, control, makeGroup(dialog, control))
{
}

TGroupBox::TGroupBox(TDialog& dialog, int id)
    : TControl(dialog, id, res::ControlKind::GroupBox, existingWidget(dialog, id))
{
}

void TGroupBox::SelectionChanged(int) {}

} // namespace stochord
