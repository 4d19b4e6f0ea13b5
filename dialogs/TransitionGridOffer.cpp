#include "dialogs/TransitionGridOffer.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QShortcut>
#include <QWidget>

namespace stochord {

void offerTransitionGridMenu(QWidget& host, std::function<GridOffer(QPoint)> offer,
                             std::function<void()> open)
{
    host.setContextMenuPolicy(Qt::CustomContextMenu);
    QWidget* owner = &host;
    QObject::connect(owner, &QWidget::customContextMenuRequested, owner,
                     [owner, offer = std::move(offer), open = std::move(open)](QPoint point) {
                         const GridOffer what = offer(point);
                         if (what == GridOffer::None) {
                             return;
                         }
                         auto* menu = new QMenu(owner);
                         menu->setAttribute(Qt::WA_DeleteOnClose);
                         QAction* item = menu->addAction(QString::fromLatin1(kTransitionGridItem) +
                                                         QStringLiteral("\tCtrl+G"));
                         item->setEnabled(what == GridOffer::Enabled);
                         QObject::connect(item, &QAction::triggered, owner, open);
                         // A scroll area reports the point in its viewport.
                         QWidget* area = owner;
                         if (auto* scrolled = qobject_cast<QAbstractScrollArea*>(owner)) {
                             area = scrolled->viewport();
                         }
                         menu->popup(area->mapToGlobal(point));
                     });
}

void offerTransitionGridShortcut(QWidget& host, std::function<void()> open)
{
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), &host);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, &host, std::move(open));
}

} // namespace stochord
