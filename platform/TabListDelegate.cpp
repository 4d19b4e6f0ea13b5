/*
 * Draws a list entry in two passes: the style paints the item without its text, then the text is
 * drawn over it, either whole with tab stops or cut up by fields(), one piece per column.
 */
#include "platform/TabListDelegate.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextOption>

#include <algorithm>

namespace stochord {

void TabListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString text = item.text;
    // Emptied so that the style draws the background and selection but not the text, which would
    // otherwise appear twice.
    item.text.clear();
    item.widget->style()->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
    QTextOption textOption(Qt::AlignLeft | Qt::AlignVCenter);
    textOption.setTabStopDistance(tabStop_);
    textOption.setWrapMode(QTextOption::NoWrap);
    painter->save();
    painter->setFont(item.font);
    painter->setPen(item.palette.color((item.state & QStyle::State_Selected) != 0 ? QPalette::HighlightedText
                                                                                  : QPalette::Text));
    if (columns_.empty()) {
        painter->drawText(QRectF(item.rect.adjusted(2, 0, -2, 0)), text, textOption);
    } else {
        const QFontMetrics metrics(item.font);
        const std::vector<QString> parts = fields(text, columns_);
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            // With columns at 0 and 100 and a blank 4 pixels wide, the first cell spans 0 to 96
            // from the item's left edge.
            const int left = item.rect.left() + columns_[i].x;
            // A blank's width keeps one field off the next.
            const int right = i + 1 < columns_.size() ? item.rect.left() + columns_[i + 1].x -
                                                            metrics.horizontalAdvance(QLatin1Char(' '))
                                                      : item.rect.right() - 1;
            const QRect cell(left, item.rect.top(), std::max(0, right - left), item.rect.height());
            painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                              metrics.elidedText(parts[i], Qt::ElideRight, cell.width()));
        }
    }
    painter->restore();
}

std::vector<QString> TabListDelegate::fields(const QString& line, const std::vector<ListColumn>& columns)
{
    std::vector<QString> result;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const qsizetype from = columns[i].firstChar;
        const qsizetype to = i + 1 < columns.size() ? columns[i + 1].firstChar : line.size();
        // With fields at 0 and 6, "Bass   12" gives "Bass" and "12", and "Bass" alone gives "Bass"
        // and an empty string, so the result has one entry per column, as paint() expects. The max
        // matters when firstChar values run backwards, since mid() takes a negative length as the
        // whole rest.
        result.push_back(from < line.size() ? line.mid(from, std::max<qsizetype>(0, to - from)).trimmed()
                                            : QString());
    }
    return result;
}

} // namespace stochord
