/*
 * Presents the weights panel to screen readers as a list whose items are the lines of its
 * Readout(). The list hands out items from its cache by line index, and both list and items ask
 * the panel for names, states and places at each query rather than keeping copies. When the
 * keyboard moves, announcePanelLine() reaches the same list and item through Qt and sends a focus
 * event.
 */
#include "app/WeightsPanelAccessible.h"

#include "app/AccessibleItems.h"
#include "app/WeightsPanel.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace stochord {

namespace {

class PanelLineAccessible : public ItemAccessible {
public:
    using ItemAccessible::ItemAccessible;

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !owner())
            return {};
        const QStringList lines = static_cast<const WeightsPanel*>(owner())->Readout();
        // An item can outlast its line: if Readout() shrinks from 8 lines to 5, the item with
        // index 6 gets an empty name instead of reading past the end.
        return index_ < lines.size() ? lines[index_] : QString();
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        state.focusable = true;
        state.selectable = true;
        if (owner()) {
            const auto* panel = static_cast<const WeightsPanel*>(owner());
            // Without a track CurrentLine() is nullopt, which equals no index, so no item is
            // selected. The current line stays selected while the focus is elsewhere; being
            // focused also takes the panel's focus and a step onto the line.
            state.selected = panel->CurrentLine() == index_;
            state.focused = state.selected && owner()->hasFocus() && panel->LineEntered();
        }
        return state;
    }

private:
    QRect localRect() const override
    {
        const auto* panel = static_cast<const WeightsPanel*>(owner());
        // Only the current line reports its own mark; the others give the whole panel as their
        // place.
        return panel->CurrentLine() == index_ ? panel->CurrentMarkRect() : panel->rect();
    }
};

class WeightsPanelAccessible : public QAccessibleWidget {
public:
    explicit WeightsPanelAccessible(WeightsPanel* panel) : QAccessibleWidget(panel, QAccessible::List) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const QString title = panel()->Title();
            return title.isEmpty() ? QStringLiteral("Weights") : QStringLiteral("Weights: ") + title;
        }
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return static_cast<int>(panel()->Readout().size()); }
    QAccessibleInterface* child(int index) const override
    {
        return index >= 0 && index < childCount() ? lines_.at(widget(), index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const int index = lines_.indexOf(child);
        // The cache may still know an item past the present end, which child() would refuse, so it
        // counts as no child. A -1 from the cache passes through unchanged.
        return index < childCount() ? index : -1;
    }
    QAccessibleInterface* focusChild() const override
    {
        const auto line = panel()->CurrentLine();
        return line && widget()->hasFocus() && panel()->LineEntered() ? child(*line) : nullptr;
    }
    // Focused itself only while no line is: Orca looks for the focused line
    // among the list's descendants, and finding the list first, says none.
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.focused = state.focused && focusChild() == nullptr;
        return state;
    }

private:
    WeightsPanel* panel() const { return static_cast<WeightsPanel*>(widget()); }
    ItemCache<PanelLineAccessible> lines_;
};

} // namespace

QAccessibleInterface* weightsPanelAccessible(WeightsPanel* panel)
{
    return new WeightsPanelAccessible(panel);
}

void announcePanelLine(WeightsPanel& panel)
{
    const auto line = panel.CurrentLine();
    // Same conditions as focusChild(), so the event agrees with what the list reports when asked.
    // Without an active accessibility client it returns before any interface is requested.
    if (!QAccessible::isActive() || !line || !panel.hasFocus() || !panel.LineEntered())
        return;
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&panel);
    QAccessibleInterface* item = list != nullptr ? list->child(*line) : nullptr;
    if (item == nullptr)
        return;
    QAccessibleEvent focus(item, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

} // namespace stochord
