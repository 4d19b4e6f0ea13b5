/*
 * Makes accessible row and column headers for a table and hands out the same object again for the
 * same table, row and column. tableHeader keeps the ids of the headers it registered in a static
 * map, asks Qt for the object behind an id, and drops the entry when the table is destroyed.
 */
#include "dialogs/TableHeaderAccessible.h"

#include "platform/AccessiblePart.h"

#include <QAccessible>
#include <QWidget>

#include <map>
#include <tuple>

namespace stochord {

namespace {

class HeaderAccessible : public AccessiblePart {
public:
    // A row header when `row` >= 0, else a column header.
    HeaderAccessible(QWidget* table, int row, QString name)
        : AccessiblePart(table), row_(row), name_(std::move(name))
    {
    }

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
    int row_;
    QString name_;
};

} // namespace

QAccessibleInterface* tableHeader(QWidget* table, int row, int column, const QString& name)
{
    static std::map<std::tuple<const QObject*, int, int>, QAccessible::Id> made;
    const auto key = std::make_tuple(static_cast<const QObject*>(table), row, column);
    // The name plays no part in the lookup, so a header found here keeps the name it was made
    // with. An id without a valid interface falls through, and the fresh header takes over its
    // key.
    if (auto it = made.find(key); it != made.end()) {
        if (QAccessibleInterface* known = QAccessible::accessibleInterface(it->second);
            known && known->isValid())
            return known;
    }
    auto* fresh = new HeaderAccessible(table, row, name);
    made[key] = QAccessible::registerAccessibleInterface(fresh);
    // The table is already being destroyed here, so its pointer serves as a map key and is not
    // dereferenced.
    QObject::connect(table, &QObject::destroyed, [key] {
        if (auto it = made.find(key); it != made.end()) {
            QAccessible::deleteAccessibleInterface(it->second);
            made.erase(it);
        }
    });
    return fresh;
}

} // namespace stochord
