#include "platform/ButtonWidget.h"

#include "platform/DialogUnits.h"
#include "platform/Look.h"
#include "platform/Pictures.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QShortcutEvent>

#include <algorithm>

namespace stochord {

namespace {

// A disabled picture as a disabled caption is drawn: no colour, and nothing
// darker than the shadow gray the caption takes.
QPixmap grayed(const QPixmap& picture)
{
    // Format_ARGB32 keeps colour unmultiplied by alpha, so pixels can be read as QRgb and their
    // gray raised whatever their alpha.
    QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    const int floor = qGray(Look::shadow().rgb());
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // If the shadow's gray were 128, black would become 128 while a light 200 stayed 200.
            const int gray = std::max(qGray(line[x]), floor);
            line[x] = qRgba(gray, gray, gray, qAlpha(line[x]));
        }
    }
    QPixmap result = QPixmap::fromImage(image);
    result.setDevicePixelRatio(picture.devicePixelRatio());
    return result;
}

} // namespace

ButtonWidget::ButtonWidget(ButtonFace face, int id, const QString& text, QWidget* parent)
    : QPushButton(parent), face_(face), id_(id)
{
    // Set here, not by QPushButton's constructor: with a screen reader on,
    // the text's change makes Qt look up the button's accessible interface,
    // and while QPushButton is being built it would get Qt's, not ours.
    setText(text);
    if (face_ == ButtonFace::Picture) {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

bool ButtonWidget::hasPicture() const
{
    return !normal_.isNull();
}

void ButtonWidget::showPictureAtItsSize(const DialogUnits& units)
{
    const QSize own = Pictures::bitmapSize(1000 + id_);
    if (own.isEmpty()) {
        return;
    }
    pictureSize_ = units.picture(own);
    ratio_ = devicePixelRatioF();
    // Loaded here as well because Qt puts off a hidden widget's resize event until it is shown,
    // and hasPicture would be false until then. pictureSize_ is set before resize, as loadPictures
    // reads it.
    normal_ = Pictures::bitmap(1000 + id_, pictureSize_, ratio_);
    resize(pictureSize_);
}

void ButtonWidget::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    loadPictures();
}

void ButtonWidget::loadPictures()
{
    ratio_ = devicePixelRatioF();
    switch (face_) {
    case ButtonFace::Text:
        break;
    case ButtonFace::Ok:
        normal_ = Pictures::face("ok", size(), ratio_);
        break;
    case ButtonFace::Cancel:
        normal_ = Pictures::face("cancel", size(), ratio_);
        break;
    case ButtonFace::Help:
        normal_ = Pictures::face("help", size(), ratio_);
        break;
    case ButtonFace::Bitmap:
        // Id 5 loads bitmap 1005, and 3005 for the pressed look.
        normal_ = Pictures::bitmap(1000 + id_, size(), ratio_);
        pressed_ = Pictures::bitmap(3000 + id_, size(), ratio_);
        break;
    case ButtonFace::Picture:
        // Drawn at its own size, not the widget's.
        if (!pictureSize_.isEmpty()) {
            normal_ = Pictures::bitmap(1000 + id_, pictureSize_, ratio_);
        }
        break;
    }
    disabled_ = QPixmap();
}

const QPixmap& ButtonWidget::shownPicture(bool down)
{
    // A window moved to a screen of another scale draws its pictures anew.
    if (devicePixelRatioF() != ratio_) {
        loadPictures();
    }
    if (isEnabled()) {
        return down && !pressed_.isNull() ? pressed_ : normal_;
    }
    if (disabled_.isNull() && !normal_.isNull()) {
        disabled_ = grayed(normal_);
    }
    return disabled_;
}

void ButtonWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = rect();
    if (face_ == ButtonFace::Picture) {
        if (const QPixmap& picture = shownPicture(false); !picture.isNull()) {
            painter.drawPixmap(0, 0, picture);
        } else {
            painter.setPen(Look::shadow());
            painter.drawRect(area.adjusted(0, 0, -1, -1));
        }
        return;
    }
    const bool down = isDown();
    painter.fillRect(area, Look::face());
    // A black outline, thicker on the default button, then the bevel.
    painter.setPen(Qt::black);
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and height: a
    // 60 by 20 widget passes 59 by 19, and the line ends on column 59 and row 19.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    QRect inner = area.adjusted(1, 1, -1, -1);
    if (isDefault()) {
        painter.drawRect(inner.adjusted(0, 0, -1, -1));
        inner.adjust(1, 1, -1, -1);
    }
    const QPixmap& picture = shownPicture(down);
    if (!picture.isNull()) {
        painter.drawPixmap(inner, picture);
        // Without a pressed bitmap, as with the standard faces, this bevel is what shows the
        // press.
        if (down && pressed_.isNull()) {
            Look::drawBevel(painter, inner, false, 1);
        }
    } else {
        Look::drawBevel(painter, inner, !down, 2);
        QString caption = text();
        if (caption.isEmpty()) {
            caption = face_ == ButtonFace::Ok       ? QStringLiteral("&OK")
                      : face_ == ButtonFace::Cancel ? QStringLiteral("&Cancel")
                      : face_ == ButtonFace::Help   ? QStringLiteral("&Help")
                                                    : QString();
        }
        painter.setPen(isEnabled() ? Look::text() : Look::shadow());
        const QRect textArea = inner.translated(down ? 1 : 0, down ? 1 : 0);
        painter.drawText(textArea, Qt::AlignCenter | Qt::TextShowMnemonic, caption);
    }
    if (hasFocus()) {
        // Drawn whatever the style thinks: on a picture its faint focus frame is lost.
        painter.setPen(QPen(Look::text(), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // Leaves two pixels clear inside inner on each side; the third on the right and bottom
        // makes up for drawRect's extra pixel.
        painter.drawRect(inner.adjusted(2, 2, -3, -3));
    }
}

// A key shared by several widgets arrives as ambiguous and goes to the base class, which moves the
// focus here without pressing. Returning true after click keeps the base from pressing a second
// time.
bool ButtonWidget::event(QEvent* event)
{
    // Qt's buttons show a mnemonic's press for 100 ms before they act; a
    // command given from the keyboard (Alt+G, Generate) acts at once here.
    if (event->type() == QEvent::Shortcut && !static_cast<QShortcutEvent*>(event)->isAmbiguous() &&
        shortcut() == static_cast<QShortcutEvent*>(event)->key()) {
        click();
        return true;
    }
    return QPushButton::event(event);
}

} // namespace stochord
