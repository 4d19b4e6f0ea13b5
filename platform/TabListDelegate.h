#pragma once

#include <QStyledItemDelegate>

namespace stochord {

// Draws list entries with their tabs expanded to fixed tab stops.
class TabListDelegate : public QStyledItemDelegate {
public:
    explicit TabListDelegate(QObject* parent) : QStyledItemDelegate(parent) {}
    void setTabStop(int pixels) { tabStop_ = pixels; }
    int tabStop() const { return tabStop_; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int tabStop_ = 48;
};

} // namespace stochord
