#include "platform/TabListDelegate.h"

#include <QPainter>
#include <QTextOption>

namespace stochord {

void TabListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString text = item.text;
    item.text.clear();
    item.widget->style()->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
    QTextOption textOption(Qt::AlignLeft | Qt::AlignVCenter);
    textOption.setTabStopDistance(tabStop_);
    textOption.setWrapMode(QTextOption::NoWrap);
    painter->save();
    painter->setFont(item.font);
    painter->setPen(item.palette.color((item.state & QStyle::State_Selected) != 0 ? QPalette::HighlightedText
                                                                                   : QPalette::Text));
    painter->drawText(QRectF(item.rect.adjusted(2, 0, -2, 0)), text, textOption);
    painter->restore();
}

} // namespace stochord
