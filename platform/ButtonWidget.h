#pragma once

#include "platform/TButton.h"

#include <QPixmap>
#include <QPushButton>

namespace stochord {

// A push button of the custom-control look: a 3-D face with its caption, a
// standard face or a bitmap (normal and pressed); or a picture that is not a
// button at all.
class ButtonWidget : public QPushButton {
public:
    ButtonWidget(ButtonFace face, int id, const QString& text, QWidget* parent);
    bool hasPicture() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadPictures();

    ButtonFace face_;
    int id_;
    QPixmap normal_;
    QPixmap pressed_;
};

} // namespace stochord
