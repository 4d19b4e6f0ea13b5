#pragma once

#include "platform/AccessiblePart.h"

#include <QAccessible>

#include <cstddef>
#include <vector>

// What the song view's and the weights panel's accessibility share.
namespace stochord {

// A child of a widget's list that has no widget of its own: a lane, the
// playhead, a line of the weights panel. It reads through its parent.
class ItemAccessible : public AccessiblePart {
public:
    ItemAccessible(QWidget* owner, int index) : AccessiblePart(owner), index_(index) {}

    bool isValid() const override { return owner() != nullptr && ownerInterface() != nullptr; }

protected:
    QRect localRect() const override { return owner() ? owner()->rect() : QRect(); }
    int index_;
};

// A list of children made on demand and kept until the widget goes.
template <class Item> class ItemCache {
public:
    ~ItemCache()
    {
        for (QAccessible::Id id : ids_)
            QAccessible::deleteAccessibleInterface(id);
    }
    QAccessibleInterface* at(QWidget* owner, int index) const
    {
        while (static_cast<int>(ids_.size()) <= index)
            ids_.push_back(
                QAccessible::registerAccessibleInterface(new Item(owner, static_cast<int>(ids_.size()))));
        return QAccessible::accessibleInterface(ids_[static_cast<std::size_t>(index)]);
    }
    int indexOf(const QAccessibleInterface* child) const
    {
        for (std::size_t i = 0; i < ids_.size(); ++i)
            if (QAccessible::accessibleInterface(ids_[i]) == child)
                return static_cast<int>(i);
        return -1;
    }

private:
    mutable std::vector<QAccessible::Id> ids_;
};

} // namespace stochord
