#include "dialogs/TableHeaderAccessible.h"

#include <QAccessible>
#include <QPointer>
#include <QWidget>

#include <map>
#include <tuple>

namespace stochord {

namespace {

class HeaderAccessible : public QAccessibleInterface {
public:
    HeaderAccessible(QWidget* table, int row, int column, QString name)
        : table_(table), row_(row), column_(column), name_(std::move(name))
    {
    }

    bool isValid() const override { return table_ != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return table_ ? table_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return table_ ? QAccessible::queryAccessibleInterface(table_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return {}; }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? name_ : QString(); }
    QAccessible::Role role() const override
    {
        return row_ >= 0 ? QAccessible::RowHeader : QAccessible::ColumnHeader;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        return state;
    }

private:
    QPointer<QWidget> table_;
    int row_;
    int column_;
    QString name_;
};

} // namespace

QAccessibleInterface* tableHeader(QWidget* table, int row, int column, const QString& name)
{
    static std::map<std::tuple<const QObject*, int, int>, QAccessible::Id> made;
    const auto key = std::make_tuple(static_cast<const QObject*>(table), row, column);
    if (auto it = made.find(key); it != made.end()) {
        if (QAccessibleInterface* known = QAccessible::accessibleInterface(it->second);
            known && known->isValid())
            return known;
    }
    auto* fresh = new HeaderAccessible(table, row, column, name);
    made[key] = QAccessible::registerAccessibleInterface(fresh);
    QObject::connect(table, &QObject::destroyed, [key] {
        if (auto it = made.find(key); it != made.end()) {
            QAccessible::deleteAccessibleInterface(it->second);
            made.erase(it);
        }
    });
    return fresh;
}

} // namespace stochord
