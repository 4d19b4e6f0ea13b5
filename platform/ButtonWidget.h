#pragma once

#include "platform/TButton.h"

#include <QPixmap>
#include <QPushButton>

namespace stochord {

class DialogUnits;

// A push button of the custom-control look: a 3-D face with its caption, a
// standard face or a bitmap (normal and pressed); or a picture that is not a
// button at all. Pictures are drawn from their sources at the screen's device
// pixel ratio, and grayed while the button is disabled.
class ButtonWidget : public QPushButton {
public:
    ButtonWidget(ButtonFace face, int id, const QString& text, QWidget* parent);
    bool hasPicture() const;
    ButtonFace face() const { return face_; }
    // A picture face is shown at its bitmap's own size in these units from the
    // widget's top left, whatever the template box; this resizes the widget to
    // it. Without the bitmap the widget keeps its box and shows a plain frame.
    void showPictureAtItsSize(const DialogUnits& units);
    // Draws the other faces for the widget's size; also runs on every resize.
    void loadPictures();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The picture for the state the button is in, at the widget's device pixel ratio.
    const QPixmap& shownPicture(bool down);

    ButtonFace face_;
    int id_;
    QPixmap normal_;
    QPixmap pressed_;
    QPixmap disabled_;
    QSize pictureSize_; // a picture face's size on screen
    qreal ratio_ = 1;
};

} // namespace stochord
