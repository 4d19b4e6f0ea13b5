/*
 * Lets a drawn part of a widget report its window, parent and screen box through its owner. Once
 * the owner is destroyed, the guarded pointer turns null and these answers become null or empty.
 */
#include "platform/AccessiblePart.h"

#include <QAccessible>

namespace stochord {

QWindow* AccessiblePart::window() const
{
    return owner_ ? owner_->window()->windowHandle() : nullptr;
}

QAccessibleInterface* AccessiblePart::parent() const
{
    return ownerInterface();
}

QAccessibleInterface* AccessiblePart::ownerInterface() const
{
    return owner_ ? QAccessible::queryAccessibleInterface(owner_.data()) : nullptr;
}

QRect AccessiblePart::rect() const
{
    if (!owner_)
        return {};
    const QRect local = localRect();
    if (local.isNull())
        return {};
    return QRect(owner_->mapToGlobal(local.topLeft()), local.size());
}

} // namespace stochord
