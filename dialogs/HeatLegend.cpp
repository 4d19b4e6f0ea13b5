/*
 * Draws the scale as a strip: weight 0 and the bands from the left, a dead end sample at the right
 * edge. Measuring and painting both build their boxes from heatBands, so the legend follows the
 * colours and limits of the heat scale itself.
 */
#include "dialogs/HeatLegend.h"

#include "dialogs/HeatColour.h"

#include <QFontMetrics>
#include <QPainter>

#include <vector>

namespace stochord {

namespace {

const QColor kEdge{120, 120, 120};
const QColor kDeadEnd{200, 0, 0};
const QColor kDeadEndHatch{215, 40, 40, 150};

struct Box {
    QString text;
    QColor fill;
    QColor ink;
};

// Weight 0 comes first, then the bands in order. A band's low end is enough to choose its ink,
// since heatInk decides by band: 50-59 asks for 50 and gets white.
std::vector<Box> boxes()
{
    std::vector<Box> all{{QStringLiteral("0"), heatColour(0), heatInk(0)}};
    for (const HeatBand& band : heatBands()) {
        all.push_back({QStringLiteral("%1-%2").arg(band.low).arg(band.high), band.colour, heatInk(band.low)});
    }
    return all;
}

const QString& deadEndText()
{
    static const QString text = QStringLiteral("dead end");
    return text;
}

} // namespace

HeatLegend::HeatLegend(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Colour scale"));
    setToolTip(
        QStringLiteral("The colours of the weights. A hatched row with a red mark is a dead end: "
                       "a row leads to it, but it has no weight of its own, so the track stops there."));
}

QSize HeatLegend::sizeHint() const
{
    const QFontMetrics metrics(font());
    int width = metrics.horizontalAdvance(deadEndText()) + 16;
    for (const Box& box : boxes()) {
        width += metrics.horizontalAdvance(box.text) + 8;
    }
    return {width, metrics.height() + 4};
}

QSize HeatLegend::minimumSizeHint() const
{
    return {0, QFontMetrics(font()).height() + 4};
}

void HeatLegend::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const std::vector<Box> all = boxes();
    const QFontMetrics metrics(font());
    // The dead end's sample takes what its text needs; the steps share the rest.
    const int deadEndWidth = metrics.horizontalAdvance(deadEndText()) + 18;
    // Held at 0 or more, so a narrow widget leaves the steps no room rather than a negative width.
    const int stepsWidth = std::max(0, width() - deadEndWidth - 8);
    const int count = static_cast<int>(all.size());
    // The outline of drawRect reaches one pixel beyond the rectangle's size, so one pixel is kept
    // back here and at the right edge.
    const int h = height() - 1;
    for (int i = 0; i < count; ++i) {
        // Both edges come from one formula, so neighbours meet without gaps and the rounding is
        // spread: 400 pixels give edges at 0, 36, 72, 109 and at last 400.
        const int left = stepsWidth * i / count;
        const int right = stepsWidth * (i + 1) / count;
        const QRect box(left, 0, right - left, h);
        painter.fillRect(box, all[static_cast<std::size_t>(i)].fill);
        painter.setPen(kEdge);
        painter.drawRect(box);
        painter.setPen(all[static_cast<std::size_t>(i)].ink);
        painter.drawText(box, Qt::AlignCenter, all[static_cast<std::size_t>(i)].text);
    }
    const QRect deadEnd(width() - deadEndWidth - 1, 0, deadEndWidth, h);
    painter.fillRect(deadEnd, Qt::white);
    painter.fillRect(deadEnd, QBrush(kDeadEndHatch, Qt::BDiagPattern));
    // Drawn after the hatching so that the mark stays solid; the text below is centred in what
    // these 4 pixels leave.
    painter.fillRect(QRect(deadEnd.left(), deadEnd.top(), 4, deadEnd.height()), kDeadEnd);
    painter.setPen(kEdge);
    painter.drawRect(deadEnd);
    painter.setPen(Qt::black);
    painter.drawText(deadEnd.adjusted(4, 0, 0, 0), Qt::AlignCenter, deadEndText());
}

} // namespace stochord
