/*
 * Builds the tree that assistive technology reads for the song view: a list whose children are the
 * lanes and, last, the playhead, with toggle buttons below each lane. The items hold no song
 * state; they carry an index and ask the view afresh on each query, so an answer follows the view
 * as it stands. Lanes and buttons find one another through the list, which owns the caches they
 * come from. The announce functions go the other way: called after the view has changed, they look
 * up the matching item through the list and send Qt's accessibility events for it.
 */
#include "app/SongViewAccessible.h"

#include "app/AccessibleItems.h"
#include "app/SongView.h"
#include "app/WeightsPanel.h"
#include "app/WeightsPanelAccessible.h"
#include "model/PatchNames.h"
#include "model/Windows1252.h"
#include "platform/Accessibility.h"
#include "platform/AccessiblePart.h"
#include "take/TakeStats.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QToolButton>

#include <memory>
#include <vector>

namespace stochord {

namespace {

// Name of a dynamic property on the view that holds the last measure announcePlayhead() dealt
// with, 0 standing for stopped.
constexpr const char* kAnnouncedMeasure = "stochordAnnouncedMeasure";

// A lane's buttons as children of the lane: Mute and Solo, which the view
// paints, and while there is a take the lane's Keep button.
constexpr int kKeepButton = 2;
// Also the stride of the button index. It stays 3 when a lane shows two buttons, so an item's
// index does not shift as the Keep button comes and goes.
constexpr int kButtonsPerLane = 3;

QToolButton* keepButton(const SongView& view, std::size_t track)
{
    // A take can cover fewer tracks than the song; a lane beyond its end has no Keep button.
    if (!view.CurrentTake() || track >= view.CurrentTake()->tracks.size())
        return nullptr;
    // Object names count from 1, so track 0 looks for "keepTrack1".
    return view.findChild<QToolButton*>(QStringLiteral("keepTrack%1").arg(track + 1),
                                        Qt::FindDirectChildrenOnly);
}

int laneButtonCount(const SongView& view, std::size_t track)
{
    // Keep comes last, so its position, 2, is also the number of buttons without it.
    return keepButton(view, track) != nullptr ? kButtonsPerLane : kKeepButton;
}

// Declared ahead because LaneAccessible calls them, while their bodies need the complete
// SongViewAccessible further down.
QAccessibleInterface* laneButtonOf(QAccessibleInterface* list, int lane, int which);
int laneButtonIndex(QAccessibleInterface* list, const QAccessibleInterface* child);

class LaneAccessible : public ItemAccessible {
public:
    using ItemAccessible::ItemAccessible;

    int childCount() const override
    {
        // With no owner the count is 0, so child() returns null for every index before the view is
        // touched.
        return owner() ? laneButtonCount(view(), static_cast<std::size_t>(index_)) : 0;
    }
    QAccessibleInterface* child(int which) const override
    {
        return which >= 0 && which < childCount() ? laneButtonOf(ownerInterface(), index_, which) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const int index = laneButtonIndex(ownerInterface(), child);
        // The list answers with an index over all lanes, which has to be split: 7 is lane 2,
        // button 1, so lane 2 returns 1 and other lanes return -1. The test against childCount()
        // disowns a Keep item kept from an earlier take once the lane is back to two buttons.
        return index >= 0 && index / kButtonsPerLane == index_ && index % kButtonsPerLane < childCount()
                   ? index % kButtonsPerLane
                   : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (int which = 0; which < childCount(); ++which) {
            QAccessibleInterface* button = child(which);
            // Both the point and rect() are in screen coordinates, so no mapping is needed here.
            if (button != nullptr && button->rect().contains(x, y))
                return button;
        }
        return nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !owner())
            return {};
        const SongView& v = view();
        const auto track = static_cast<std::size_t>(index_);
        QString name = laneDescription(v.Song(), v.CurrentTake().get(), track);
        // What the lane's buttons show is part of what the lane is.
        if (v.ButtonOn(track, LaneButton::Mute))
            name += QStringLiteral(", muted");
        if (v.ButtonOn(track, LaneButton::Solo))
            name += QStringLiteral(", soloed");
        if (QToolButton* keep = keepButton(v, track); keep != nullptr && keep->isChecked())
            name += QStringLiteral(", kept");
        return name;
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.selectable = true;
        state.focusable = true;
        if (owner()) {
            // SelectedTrack() can be empty; an empty optional equals no index, so then no lane is
            // selected.
            const bool selected = view().SelectedTrack() == static_cast<std::size_t>(index_);
            state.selected = selected;
            // A selected lane counts as focused just while the view widget has the keyboard. The
            // list's own state() and focusChild() follow the same rule, and the three must agree.
            state.focused = selected && owner()->hasFocus();
        }
        return state;
    }

private:
    // Needs a non-null owner; text() and state() test for it before they come here.
    const SongView& view() const { return *static_cast<const SongView*>(owner()); }
    QRect localRect() const override { return view().LaneRect(static_cast<std::size_t>(index_)); }
};

// Mute, Solo or Keep of one lane: a toggle button named by what it does to
// which track ("Mute Track 2"), checked while on. Index: lane * 3 + which.
class LaneButtonAccessible : public ItemAccessible, public QAccessibleActionInterface {
public:
    using ItemAccessible::ItemAccessible;

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // The cast matters: with two base classes, the action interface does not sit at the
        // object's own address, and the caller gets a bare void pointer.
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        // The owner is the song view, not a lane, so the parent lane is fetched through the list
        // by the lane part of the index.
        QAccessibleInterface* list = ownerInterface();
        return list != nullptr ? list->child(lane()) : nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        if (!owner())
            return {};
        // Keep is a real widget with its own name and tooltip, while Mute and Solo have their
        // texts in the laneButtons() table.
        if (which() == kKeepButton) {
            QToolButton* keep = keepButton(view(), track());
            if (keep == nullptr)
                return {};
            if (t == QAccessible::Name)
                return keep->accessibleName();
            if (t == QAccessible::Description)
                return keep->toolTip();
            return {};
        }
        const LaneButtonSpec& button = laneButtons()[static_cast<std::size_t>(which())];
        if (t == QAccessible::Name) {
            const QString tip = QString::fromUtf8(button.tip);
            // The name is the tip up to its first colon: a tip beginning "Mute:" on lane 1 gives
            // "Mute Track 2". Without a colon indexOf() gives -1, and left(-1) returns the whole
            // tip.
            return tip.left(tip.indexOf(QLatin1Char(':'))) + QStringLiteral(" Track %1").arg(lane() + 1);
        }
        if (t == QAccessible::Description)
            return QString::fromUtf8(button.tip);
        return {};
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.checkable = true;
        if (!owner())
            return state;
        if (which() == kKeepButton) {
            QToolButton* keep = keepButton(view(), track());
            state.checked = keep != nullptr && keep->isChecked();
            // An item can outlive its Keep button when the take goes, so a missing button is
            // reported as invisible and unchecked.
            state.invisible = keep == nullptr || !keep->isVisible();
        } else {
            state.checked = view().ButtonOn(track(), laneButtons()[static_cast<std::size_t>(which())].kind);
        }
        return state;
    }

    QStringList actionNames() const override { return {toggleAction()}; }
    void doAction(const QString& action) override
    {
        if (action != toggleAction() || !owner())
            return;
        if (which() == kKeepButton) {
            // click() runs the button's normal path, signals included, and does nothing while the
            // button is disabled.
            if (QToolButton* keep = keepButton(view(), track()))
                keep->click();
        } else {
            // Casts the owner again because view() gives a const reference and toggling changes
            // the view.
            static_cast<SongView*>(owner())->ToggleButton(
                track(), laneButtons()[static_cast<std::size_t>(which())].kind);
        }
    }
    QStringList keyBindingsForAction(const QString& action) const override
    {
        if (action != toggleAction())
            return {};
        // For Mute and Solo the caption painted on the button is also reported as its key.
        return {which() == kKeepButton
                    ? QStringLiteral("K")
                    : QString::fromUtf8(laneButtons()[static_cast<std::size_t>(which())].caption)};
    }

private:
    const SongView& view() const { return *static_cast<const SongView*>(owner()); }
    // Undoes lane * 3 + which: index 5 is lane 1, button 2, its Keep button.
    int lane() const { return index_ / kButtonsPerLane; }
    int which() const { return index_ % kButtonsPerLane; }
    std::size_t track() const { return static_cast<std::size_t>(lane()); }
    QRect localRect() const override
    {
        if (which() == kKeepButton) {
            QToolButton* keep = keepButton(view(), track());
            // geometry() is relative to the button's parent. keepButton() finds direct children of
            // the view alone, so this rectangle is in view coordinates.
            return keep != nullptr ? keep->geometry() : QRect();
        }
        return view().ButtonRect(track(), laneButtons()[static_cast<std::size_t>(which())].kind);
    }
};

// Shows the playhead as a read-only progress bar whose value is the current measure. The item
// stays in the list while playback is stopped and is then marked invisible with value 0, so the
// list's child count does not depend on playback.
class PlayheadAccessible : public ItemAccessible, public QAccessibleValueInterface {
public:
    using ItemAccessible::ItemAccessible;

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface*>(this) : nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        if (!owner())
            return {};
        if (t == QAccessible::Name)
            return QStringLiteral("Playhead");
        if (t == QAccessible::Value)
            return playheadDescription(view());
        return {};
    }
    QAccessible::Role role() const override { return QAccessible::ProgressBar; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        state.invisible = !owner() || !view().Playhead();
        return state;
    }
    QVariant currentValue() const override
    {
        if (!owner() || !view().Playhead())
            return 0;
        return view().Timeline().measureAt(*view().Playhead());
    }
    // The interface demands a setter; the value is read-only, as state() says, so a request is
    // ignored.
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override
    {
        // The last measure is one less than the number of starts: 19 starts give 18. The size is
        // made an int before the subtraction, so that is signed.
        return owner() ? static_cast<int>(view().Timeline().measureStarts().size()) - 1 : 0;
    }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    const SongView& view() const { return *static_cast<const SongView*>(owner()); }
};

// The root of the tree, made by songViewFactory() for a SongView. Children 0 to lanes() - 1 are
// the lanes and child lanes() is the playhead; child(), indexOfChild() and announcePlayhead() all
// rely on that order.
class SongViewAccessible : public QAccessibleWidget {
public:
    explicit SongViewAccessible(SongView* view) : QAccessibleWidget(view, QAccessible::List) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return QStringLiteral("Song");
        if (t == QAccessible::Description)
            return view()->HeaderText();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return lanes() + 1; }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index > lanes())
            return nullptr;
        // Each cache numbers its own items, so the playhead is item 0 there although it is child
        // lanes() of the list.
        if (index == lanes())
            return playhead_.at(widget(), 0);
        return lanes_.at(widget(), index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (playhead_.indexOf(child) == 0)
            return lanes();
        const int index = lanes_.indexOf(child);
        // The cache may still know an item for a lane the song no longer has; such an index is
        // turned into -1. A -1 for an unknown item passes through unchanged.
        return index < lanes() ? index : -1;
    }
    QAccessibleInterface* focusChild() const override
    {
        const auto selected = view()->SelectedTrack();
        return selected && widget()->hasFocus() ? child(static_cast<int>(*selected)) : nullptr;
    }
    // Focused itself only while no lane is: Orca looks for the focused lane
    // among the list's descendants, and finding the list first, says none.
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // focusChild() is null when nothing is selected, so a focused view without a selected lane
        // still reports the focus itself.
        state.focused = state.focused && focusChild() == nullptr;
        return state;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The point comes in screen coordinates and TrackAt() gets it in the widget's own. The
        // playhead is not found by position, just by index.
        const auto track = view()->TrackAt(widget()->mapFromGlobal(QPoint(x, y)));
        return track ? child(static_cast<int>(*track)) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override
    {
        if (action == pressAction() && view()->SelectedTrack()) {
            // Enter opens the selected lane's track, as a double click does.
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            // sendEvent() delivers before it returns and does not take ownership, which is why the
            // event can live on the stack.
            QCoreApplication::sendEvent(widget(), &enter);
        }
    }

    QAccessibleInterface* laneButton(int lane, int which) const
    {
        // The lane is checked but the button is not: a which of 3 would name the next lane's Mute,
        // so callers must pass 0 to 2.
        return lane >= 0 && lane < lanes() ? buttons_.at(widget(), lane * kButtonsPerLane + which) : nullptr;
    }
    int laneButtonIndex(const QAccessibleInterface* child) const { return buttons_.indexOf(child); }

private:
    SongView* view() const { return static_cast<SongView*>(widget()); }
    // Counted anew on each call, so the list follows the song when tracks are added or removed.
    int lanes() const { return static_cast<int>(view()->Song().tracks.count()); }
    ItemCache<LaneAccessible> lanes_;
    ItemCache<PlayheadAccessible> playhead_;
    ItemCache<LaneButtonAccessible> buttons_;
};

QAccessibleInterface* laneButtonOf(QAccessibleInterface* list, int lane, int which)
{
    // dynamic_cast turns a null list, or an interface of another type, into null, so callers may
    // pass a query's result unchecked.
    auto* songList = dynamic_cast<SongViewAccessible*>(list);
    return songList != nullptr ? songList->laneButton(lane, which) : nullptr;
}

int laneButtonIndex(QAccessibleInterface* list, const QAccessibleInterface* child)
{
    auto* songList = dynamic_cast<SongViewAccessible*>(list);
    return songList != nullptr ? songList->laneButtonIndex(child) : -1;
}

QAccessibleInterface* songViewFactory(const QString& className, QObject* object)
{
    // Qt asks a factory with the object's class name and then with those of its base classes.
    // Answering at "QWidget" and telling the types apart by dynamic_cast leaves other widgets to
    // Qt's own factories, since null means not handled.
    if (className != QLatin1String("QWidget") || object == nullptr)
        return nullptr;
    if (auto* view = dynamic_cast<SongView*>(object))
        return new SongViewAccessible(view);
    if (auto* panel = dynamic_cast<WeightsPanel*>(object))
        return weightsPanelAccessible(panel);
    return nullptr;
}

} // namespace

void installSongViewAccessibility()
{
    // The initialiser of a static local runs once, so later calls do not install the factory a
    // second time.
    static const bool installed = [] {
        QAccessible::installFactory(songViewFactory);
        return true;
    }();
    (void)installed;
}

QString laneDescription(const SongState& song, const Take* take, std::size_t track)
{
    if (track >= song.tracks.count())
        return {};
    const Track& t = song.tracks.at(track);
    QString text = QStringLiteral("Track %1, channel %2, %3")
                       .arg(track + 1)
                       .arg(t.channel)
                       .arg(QString::fromStdString(spokenPatchName(t.patch)));
    // fromStdString() expects UTF-8, so the Windows-1252 text is converted first. Trimming makes a
    // description of nothing but spaces count as empty.
    const QString description = QString::fromStdString(windows1252ToUtf8(t.descriptionText())).trimmed();
    // Appended rather than passed through arg(), so a "%1" typed in a description stays as it is.
    if (!description.isEmpty())
        text += QStringLiteral(", ") + description;
    text += QStringLiteral(", measures %1 to %2").arg(t.startMeasure).arg(t.endMeasure);
    if (take != nullptr && track < take->tracks.size())
        text += QStringLiteral(", %1 in take %2")
                    .arg(QString::fromStdString(noteCountText(take->tracks[track].notes.size())))
                    .arg(take->number);
    return text;
}

QString playheadDescription(const SongView& view)
{
    if (!view.Playhead())
        return QStringLiteral("stopped");
    // Same count as maximumValue(): 19 starts read as "of 18".
    const auto measures = view.Timeline().measureStarts().size() - 1;
    return QStringLiteral("measure %1 of %2").arg(view.Timeline().measureAt(*view.Playhead())).arg(measures);
}

void announceSelectedLane(SongView& view)
{
    if (!QAccessible::isActive())
        return;
    const auto selected = view.SelectedTrack();
    if (!selected)
        return;
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&view);
    QAccessibleInterface* lane = list != nullptr ? list->child(static_cast<int>(*selected)) : nullptr;
    if (lane == nullptr)
        return;
    // Selection is reported wherever the keyboard is, but the focus event below goes out just when
    // the view has it; otherwise a reader would be told of a focus that lies elsewhere.
    QAccessibleEvent selection(lane, QAccessible::Selection);
    QAccessible::updateAccessibility(&selection);
    if (view.hasFocus()) {
        QAccessibleEvent focus(lane, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

namespace {

// Shared by Mute, Solo and Keep. Call it after the switch, because the words spoken come from the
// button's state at this moment.
void announceLaneButtonAt(SongView& view, std::size_t track, int which)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&view);
    QAccessibleInterface* button = laneButtonOf(list, static_cast<int>(track), which);
    if (button == nullptr)
        return;
    // This state marks which flags changed, not their new values, so checked is set even when the
    // button was switched off.
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(button, changed);
    QAccessible::updateAccessibility(&event);
    // The keyboard stays on the lane, so the button's new state is news of its own.
    static constexpr const char* kDone[] = {"muted", "soloed", "kept"};
    // kDone is indexed by button position, so its order must match laneButtons() followed by Keep.
    // Solo switched off gives "not soloed".
    announce(view,
             (button->state().checked ? QString() : QStringLiteral("not ")) + QLatin1String(kDone[which]));
}

} // namespace

void announceLaneButton(SongView& view, std::size_t track, LaneButton button)
{
    const auto buttons = laneButtons();
    // The position in the table is the button number used in the item index; a kind the table
    // lacks is not announced.
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].kind == button)
            announceLaneButtonAt(view, track, static_cast<int>(i));
}

void announceLaneKeep(SongView& view, std::size_t track)
{
    announceLaneButtonAt(view, track, kKeepButton);
}

void announcePlayhead(SongView& view)
{
    const int measure = view.Playhead() ? static_cast<int>(view.Timeline().measureAt(*view.Playhead())) : 0;
    // An unset property reads as 0, so a first call while stopped ends here.
    if (view.property(kAnnouncedMeasure).toInt() == measure)
        return;
    // Stored even with no screen reader active, so one that starts in mid-measure hears nothing
    // until the next measure.
    view.setProperty(kAnnouncedMeasure, measure);
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&view);
    // The playhead is the list's last child, whatever the number of lanes.
    QAccessibleInterface* playhead = list != nullptr ? list->child(list->childCount() - 1) : nullptr;
    if (playhead == nullptr)
        return;
    // On stopping this sends the value 0, while the spoken message below is left out.
    QAccessibleValueChangeEvent change(playhead, measure);
    QAccessible::updateAccessibility(&change);
    // A screen reader speaks a progress bar's change as a percentage, and
    // only every few seconds: the measure is said as it begins.
    if (view.Playhead())
        announce(view, playheadDescription(view));
}

} // namespace stochord
