#pragma once

#include <QAbstractButton>

namespace stochord {

// A check box or radio button drawn to fit small template rectangles. It
// keeps no state of its own: TCheckBox holds it and repaints this widget.
class CheckWidget : public QAbstractButton {
public:
    CheckWidget(bool radio, const QString& text, QWidget* parent);
    void setState(int state);
    int state() const { return state_; }
    bool isRadio() const { return radio_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // An arrow that moves the focus from a radio to the next radio chooses
    // it, as in any radio group.
    void keyPressEvent(QKeyEvent* event) override;
    QSize sizeHint() const override;

private:
    bool radio_;
    int state_ = 0;
};

} // namespace stochord
