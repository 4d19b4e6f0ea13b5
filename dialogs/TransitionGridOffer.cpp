/*
 * Gives a host widget two ways to open the transition grid, a context menu and a shortcut. An
 * event filter asks the offer callback at each menu request what that point gets, and builds a
 * menu unless the answer is None. Filter, menus and shortcut are children of the host, so they go
 * when it goes.
 */
#include "dialogs/TransitionGridOffer.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QMenu>
#include <QShortcut>
#include <QWidget>

namespace stochord {

namespace {

// Answers the context menu requests that reach the host (and, in a scroll
// area, its viewport, where the mouse's arrive).
class GridMenuFilter : public QObject {
public:
    GridMenuFilter(QWidget& host, std::function<GridOffer(QPoint, bool)> offer, std::function<void()> open)
        : QObject(&host), host_(host), offer_(std::move(offer)), open_(std::move(open))
    {
        // For a host that doesn't scroll, area_ stays the host itself and one filter is enough.
        if (auto* scrolled = qobject_cast<QAbstractScrollArea*>(&host)) {
            area_ = scrolled->viewport();
        }
        host.installEventFilter(this);
        if (area_ != &host_) {
            area_->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ContextMenu || (watched != &host_ && watched != area_)) {
            return QObject::eventFilter(watched, event);
        }
        const auto* request = static_cast<QContextMenuEvent*>(event);
        // A request that reaches a scroll area's host is in the host's coordinates and is mapped,
        // so that `offer` gets viewport coordinates either way.
        const QPoint point = watched == area_ ? request->pos() : area_->mapFrom(&host_, request->pos());
        const GridOffer what = offer_(point, request->reason() == QContextMenuEvent::Mouse);
        if (what == GridOffer::None) {
            return false; // the host's own handling, if any
        }
        auto* menu = new QMenu(&host_);
        // popup() returns at once, so the menu has to outlive this function and delete itself when
        // it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // The text after the tab shows in the shortcut column and binds no key;
        // offerTransitionGridShortcut does that.
        QAction* item =
            menu->addAction(QString::fromLatin1(kTransitionGridItem) + QStringLiteral("\tCtrl+G"));
        item->setEnabled(what == GridOffer::Enabled);
        QObject::connect(item, &QAction::triggered, &host_, open_);
        menu->popup(request->globalPos());
        return true;
    }

private:
    QWidget& host_;
    QWidget* area_ = &host_;
    std::function<GridOffer(QPoint, bool)> offer_;
    std::function<void()> open_;
};

} // namespace

void offerTransitionGridMenu(QWidget& host, std::function<GridOffer(QPoint, bool)> offer,
                             std::function<void()> open)
{
    new GridMenuFilter(host, std::move(offer), std::move(open));
}

void offerTransitionGridShortcut(QWidget& host, std::function<void()> open)
{
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), &host);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, &host, std::move(open));
}

} // namespace stochord
