#pragma once

#include <QWidget>

namespace stochord {

// The key to a heat map: a box for 0 and one for each step of the scale,
// each naming its weights, and the hatched mark of a dead end.
class HeatLegend : public QWidget {
public:
    explicit HeatLegend(QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace stochord
