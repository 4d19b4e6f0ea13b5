#pragma once

#include "platform/TShade.h"

#include <QWidget>

namespace stochord {

// Draws a "BorShade": a sunken box, a dip line, or a group frame with caption.
class ShadeWidget : public QWidget {
public:
    ShadeWidget(ShadeStyle style, const QString& caption, QWidget* parent);
    QString caption() const { return caption_; }
    ShadeStyle style() const { return style_; }
    void setCaption(const QString& caption);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ShadeStyle style_;
    QString caption_;
};

} // namespace stochord
