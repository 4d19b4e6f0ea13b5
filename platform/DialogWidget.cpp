/*
 * Passes Escape and Close to the owner as command 2 and leaves it to the owner whether the dialog
 * ends.
 */
#include "platform/DialogWidget.h"

#include "platform/Look.h"
#include "platform/TDialog.h"

#include <QCloseEvent>

namespace stochord {

DialogWidget::DialogWidget(QWidget* parent) : QDialog(parent)
{
    Look::applyTo(*this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

// QDialog calls this for Escape.
void DialogWidget::reject()
{
    if (owner_ != nullptr && !owner_->IsEnded()) {
        owner_->SendCommand(2);
    }
}

void DialogWidget::closeEvent(QCloseEvent* event)
{
    if (owner_ != nullptr && !owner_->IsEnded()) {
        owner_->SendCommand(2);
    }
    // Asked again because SendCommand may have ended the dialog; if not, the window stays open.
    if (owner_ == nullptr || owner_->IsEnded()) {
        event->accept();
    } else {
        event->ignore();
    }
}

} // namespace stochord
