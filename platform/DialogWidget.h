#pragma once

#include <QDialog>

namespace stochord {

class TDialog;

// The Qt dialog under a TDialog: Escape and the window's Close become command
// 2 for the TDialog; only TDialog::EndDialog really ends it.
class DialogWidget : public QDialog {
public:
    explicit DialogWidget(QWidget* parent);
    void setOwner(TDialog* owner) { owner_ = owner; }
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TDialog* owner_ = nullptr;
};

} // namespace stochord
