#pragma once

#include <QStyledItemDelegate>

#include <vector>

namespace stochord {

// A column of a list whose entries are lines of fixed-width fields: the
// field that begins at character `firstChar` of an entry is drawn, without
// its blanks, from `x` pixels right of the list's left inside edge.
struct ListColumn {
    int firstChar;
    int x;
};

// Draws list entries with their tabs expanded to fixed tab stops, or, once
// columns are set, each field at its column (cut short with "..." where it
// would reach the next one).
class TabListDelegate : public QStyledItemDelegate {
public:
    explicit TabListDelegate(QObject* parent) : QStyledItemDelegate(parent) {}
    void setTabStop(int pixels) { tabStop_ = pixels; }
    int tabStop() const { return tabStop_; }
    void setColumns(std::vector<ListColumn> columns) { columns_ = std::move(columns); }
    const std::vector<ListColumn>& columns() const { return columns_; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // The fields of `line` for these columns, blanks and tabs around them removed.
    static std::vector<QString> fields(const QString& line, const std::vector<ListColumn>& columns);

private:
    int tabStop_ = 48;
    std::vector<ListColumn> columns_;
};

} // namespace stochord
