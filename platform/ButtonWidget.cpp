#include "platform/ButtonWidget.h"

#include "platform/DialogUnits.h"
#include "platform/Look.h"
#include "platform/Pictures.h"

#include <QPainter>
#include <QStyleOptionFocusRect>

namespace stochord {

ButtonWidget::ButtonWidget(ButtonFace face, int id, const QString& text, QWidget* parent)
    : QPushButton(text, parent), face_(face), id_(id)
{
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
    const QSize shown = units.picture(own);
    normal_ = Pictures::bitmap(1000 + id_, shown);
    resize(shown);
}

void ButtonWidget::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    loadPictures();
}

void ButtonWidget::loadPictures()
{
    switch (face_) {
    case ButtonFace::Text:
        break;
    case ButtonFace::Ok:
        normal_ = Pictures::face("ok", size());
        break;
    case ButtonFace::Cancel:
        normal_ = Pictures::face("cancel", size());
        break;
    case ButtonFace::Help:
        normal_ = Pictures::face("help", size());
        break;
    case ButtonFace::Bitmap:
        normal_ = Pictures::bitmap(1000 + id_, size());
        pressed_ = Pictures::bitmap(3000 + id_, size());
        break;
    case ButtonFace::Picture:
        break; // drawn at its own size, not the widget's
    }
}

void ButtonWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = rect();
    if (face_ == ButtonFace::Picture) {
        if (!normal_.isNull()) {
            painter.drawPixmap(0, 0, normal_);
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
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    QRect inner = area.adjusted(1, 1, -1, -1);
    if (isDefault()) {
        painter.drawRect(inner.adjusted(0, 0, -1, -1));
        inner.adjust(1, 1, -1, -1);
    }
    const QPixmap& picture = down && !pressed_.isNull() ? pressed_ : normal_;
    if (!picture.isNull()) {
        painter.drawPixmap(inner, picture);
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
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = inner.adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

} // namespace stochord
