/*
 * Ties a template's control to a Qt widget: the first constructor places and marks the widget, the
 * simple calls pass through to it, and Notify reports back to the dialog under the control's id.
 * Without a widget, the control reads as empty, hidden and disabled, and setters do nothing.
 */
#include "platform/TControl.h"

#include "platform/DialogUnits.h"
#include "platform/TDialog.h"
#include "platform/TWindow.h"

#include <QDialog>
#include <QWidget>

namespace stochord {

TControl::TControl(TDialog& dialog, const res::ControlTemplate& control, QWidget* widget)
    : dialog_(dialog), id_(control.id), kind_(control.kind), widget_(widget)
{
    if (widget_) {
        // Dialog units depend on the font, so the dialog widget needs its final font before
        // controls are made.
        const DialogUnits units(dialog.DialogWidget()->font());
        widget_->setGeometry(units.rect(control.x, control.y, control.cx, control.cy));
        if ((control.flags & res::kHidden) != 0) {
            widget_->setVisible(false);
            // Only there for its command (a Cancel for Escape): not part of what a screen reader lists.
            widget_->setProperty("stochordTemplateHidden", true);
        }
        if ((control.flags & res::kDisabled) != 0) {
            widget_->setEnabled(false);
        }
        widget_->setProperty("controlId", control.id);
    }
}

// Only records its arguments: geometry, flags and the "controlId" property are left to the caller.
TControl::TControl(TDialog& dialog, int id, res::ControlKind kind, QWidget* widget)
    : dialog_(dialog), id_(id), kind_(kind), widget_(widget)
{
}

TControl::~TControl() = default;

std::string TControl::GetText() const
{
    return widget_ ? widget_->windowTitle().toStdString() : std::string();
}

void TControl::SetText(std::string_view text)
{
    if (widget_) {
        widget_->setWindowTitle(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
}

void TControl::Show(bool visible)
{
    if (widget_) {
        widget_->setVisible(visible);
    }
}

bool TControl::IsVisible() const
{
    // isHidden reflects the control's own setting, so a control counts as visible even before its
    // dialog is shown.
    return widget_ && !widget_->isHidden();
}

void TControl::Enable(bool enabled)
{
    if (widget_) {
        widget_->setEnabled(enabled);
    }
}

bool TControl::IsEnabled() const
{
    return widget_ && widget_->isEnabled();
}

void TControl::SetFocus()
{
    if (widget_) {
        widget_->setFocus(Qt::OtherFocusReason);
    }
}

void TControl::Notify(int code) const
{
    dialog_.SendCommand(id_, code);
}

} // namespace stochord
