/*
 * Decides what a screen reader is told about the platform widgets. A factory handed to Qt picks an
 * accessible interface from a widget's class and from dynamic properties set on it. The mark
 * functions set such a property and then discard the interface Qt may have cached, so the next
 * query goes through the factory again. The announce functions send accessibility events by hand,
 * for news and for focus that Qt would not report in the wanted way. They do nothing while
 * accessibility is inactive.
 */
#include "platform/Accessibility.h"

#include "platform/AccessibleWidgets.h"
#include "platform/ButtonWidget.h"
#include "platform/CheckWidget.h"
#include "platform/DialogWidget.h"
#include "platform/LineEditAccessible.h"
#include "platform/ShadeWidget.h"
#include "platform/WindowWidget.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScrollBar>

namespace stochord {

namespace {

// Written by markAsLive, and read both by the factory when it chooses an interface and by
// announceLine before it sends an event.
constexpr const char* kLiveProperty = "stochordLive";
constexpr const char* kAnnouncerName = "stochordAnnouncer";
constexpr const char* kReversedProperty = "stochordReversed";
constexpr const char* kTemplateHidden = "stochordTemplateHidden"; // see TControl

// A bar that reads as the number it sets, not as its thumb's place.
class ReversedBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ReversedBarAccessible(QScrollBar* bar) : QAccessibleWidget(bar, QAccessible::Slider)
    {
        addControllingSignal(QStringLiteral("valueChanged(int)"));
    }

    // Qt finds the value methods only through this cast. The static_cast matters because with two
    // base classes the value part lies at another address than the object itself, and a void
    // pointer cannot be adjusted later.
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) {
            return QString::number(shown());
        }
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return shown(); }
    // The mirror is its own inverse, so the formula of shown() also turns a spoken number back
    // into a bar position.
    void setCurrentValue(const QVariant& value) override
    {
        bar()->setValue(bar()->maximum() + bar()->minimum() - value.toInt());
    }
    // Mirroring swaps the two ends of the range but leaves their numbers as they are, so maximum
    // and minimum pass through unchanged.
    QVariant maximumValue() const override { return bar()->maximum(); }
    QVariant minimumValue() const override { return bar()->minimum(); }
    QVariant minimumStepSize() const override { return bar()->singleStep(); }

private:
    QScrollBar* bar() const { return static_cast<QScrollBar*>(widget()); }
    // On a bar from 0 to 127 standing at 27 this gives 127 + 0 - 27 = 100; at 0 it gives 127.
    int shown() const { return bar()->maximum() + bar()->minimum() - bar()->value(); }
};

// A frame with a caption groups the controls in it; lines and boxes only separate.
class ShadeAccessible : public QAccessibleWidget {
public:
    // The role is fixed here from the style at this moment; a later change of style would not
    // alter an interface that already exists.
    explicit ShadeAccessible(ShadeWidget* shade)
        : QAccessibleWidget(shade, shade->style() == ShadeStyle::GroupFrame ? QAccessible::Grouping
                                                                            : QAccessible::Separator)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        // An accessible name set on the widget wins; the caption only stands in when there is
        // none.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return withoutMnemonic(static_cast<ShadeWidget*>(widget())->caption());
        }
        return QAccessibleWidget::text(t);
    }
};

// A message box is an alert: a screen reader reads its text as it appears.
class MessageBoxAccessible : public QAccessibleWidget {
public:
    explicit MessageBoxAccessible(QMessageBox* box) : QAccessibleWidget(box, QAccessible::AlertMessage) {}

    QString text(QAccessible::Text t) const override
    {
        auto* box = static_cast<QMessageBox*>(widget());
        if (t == QAccessible::Name) {
            return box->windowTitle();
        }
        // The text is the box's label, which a screen reader reads with the
        // alert; given as the description too it was heard twice.
        return QAccessibleWidget::text(t);
    }
};

// A line whose every new text is news (see markAsLive): a label or a read-only field.
class LiveLineAccessible : public QAccessibleWidget {
public:
    explicit LiveLineAccessible(QWidget* line) : QAccessibleWidget(line, QAccessible::Notification) {}

    QString text(QAccessible::Text t) const override
    {
        // The name is read from the widget at each query, so it follows the text without being
        // stored. A widget that is neither label nor line edit keeps Qt's name.
        if (t == QAccessible::Name) {
            if (auto* label = qobject_cast<QLabel*>(widget())) {
                return label->text();
            }
            if (auto* field = qobject_cast<QLineEdit*>(widget())) {
                return field->text().trimmed();
            }
        }
        return QAccessibleWidget::text(t);
    }
};

// A window or dialog lists its children as Qt does, less the controls a
// template hides and the program never shows (the Track View's Cancel, there
// for Escape). A top-level window reads as a frame, not as a filler.
class WindowAccessible : public QAccessibleWidget {
public:
    WindowAccessible(QWidget* window, QAccessible::Role role) : QAccessibleWidget(window, role) {}

    // childCount, child and indexOfChild must apply the same filter, or a reader walking by index
    // would miss or repeat controls. With children A, B, C and B left out, the count is 2,
    // child(1) is C, indexOfChild(C) is 1 and indexOfChild(B) is -1.
    int childCount() const override
    {
        int count = 0;
        for (int i = 0; i < QAccessibleWidget::childCount(); ++i)
            count += listed(QAccessibleWidget::child(i)) ? 1 : 0;
        return count;
    }
    QAccessibleInterface* child(int index) const override
    {
        for (int i = 0, seen = 0; i < QAccessibleWidget::childCount(); ++i) {
            // The counter advances only for listed children, because && skips seen++ for the
            // others. An index that is negative or past the last listed child ends in null.
            QAccessibleInterface* candidate = QAccessibleWidget::child(i);
            if (listed(candidate) && seen++ == index)
                return candidate;
        }
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (int i = 0, seen = 0; i < QAccessibleWidget::childCount(); ++i) {
            QAccessibleInterface* candidate = QAccessibleWidget::child(i);
            if (!listed(candidate))
                continue;
            if (candidate == child)
                return seen;
            ++seen;
        }
        return -1;
    }

private:
    // Both conditions are needed to leave a control out: one that is merely hidden for now stays
    // in the list, and a marked one comes back once it is shown. Children that are not widgets are
    // listed.
    static bool listed(QAccessibleInterface* child)
    {
        if (child == nullptr)
            return false;
        auto* widget = qobject_cast<QWidget*>(child->object());
        return widget == nullptr || !(widget->isHidden() && widget->property(kTemplateHidden).toBool());
    }
};

// Our widget classes carry no meta-object of their own, so the class name
// Qt asks about is their Qt base's; the object tells which one it is.
QAccessibleInterface* platformFactory(const QString& className, QObject* object)
{
    // Qt asks with the name of the object's class and then of its base classes, which is what the
    // static_casts below rely on. Null means no opinion, and Qt goes on to its other choices.
    if (object == nullptr || !object->isWidgetType()) {
        return nullptr;
    }
    if (className == QLatin1String("QPushButton")) {
        if (auto* button = dynamic_cast<ButtonWidget*>(object)) {
            return new ButtonAccessible(button);
        }
    } else if (className == QLatin1String("QAbstractButton")) {
        if (auto* check = dynamic_cast<CheckWidget*>(object)) {
            return new CheckAccessible(check);
        }
    } else if (className == QLatin1String("QWidget")) {
        if (auto* shade = dynamic_cast<ShadeWidget*>(object)) {
            return new ShadeAccessible(shade);
        }
        // A WindowWidget embedded in another widget is not a window and falls through to Qt's own
        // reading.
        if (auto* window = dynamic_cast<WindowWidget*>(object); window != nullptr && window->isWindow()) {
            return new WindowAccessible(window, QAccessible::Window);
        }
    } else if (className == QLatin1String("QDialog")) {
        if (auto* dialog = dynamic_cast<DialogWidget*>(object)) {
            return new WindowAccessible(dialog, QAccessible::Dialog);
        }
    } else if (className == QLatin1String("QComboBox")) {
        return new ComboAccessible(static_cast<QComboBox*>(object));
    } else if (className == QLatin1String("QMessageBox")) {
        return new MessageBoxAccessible(static_cast<QMessageBox*>(object));
    } else if (className == QLatin1String("QScrollBar")) {
        if (object->property(kReversedProperty).toBool()) {
            return new ReversedBarAccessible(static_cast<QScrollBar*>(object));
        }
    } else if (className == QLatin1String("QSplitterHandle")) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Separator);
    } else if (className == QLatin1String("QLabel") || className == QLatin1String("QLineEdit")) {
        // The live mark is tested first, so a marked line edit reads as a notification and not
        // through LineEditAccessible.
        if (object->property(kLiveProperty).toBool()) {
            return new LiveLineAccessible(static_cast<QWidget*>(object));
        }
        if (className == QLatin1String("QLineEdit")) {
            return new LineEditAccessible(static_cast<QLineEdit*>(object));
        }
    }
    return nullptr;
}

} // namespace

void installPlatformAccessibility()
{
    // The static's initialiser runs once, so repeated calls do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(platformFactory);
        return true;
    }();
    (void)installed;
}

// Removes the markers of menu and button captions: "&Open" gives "Open", "A && B" gives "A & B",
// and a single & at the end is dropped.
QString withoutMnemonic(const QString& caption)
{
    QString shown;
    shown.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
                shown += QLatin1Char('&');
                // Steps over the second half of the pair. Otherwise it could pair up again with a
                // following &, and "&&&&" would give three characters instead of two.
                ++i;
            }
            continue;
        }
        shown += caption[i];
    }
    return shown;
}

namespace {

// An interface made before the mark would keep the old reading.
void forgetInterface(QWidget& widget)
{
    // The query makes an interface if none exists yet, so the id is valid for the deletion.
    // Callers set their property before this, since the factory reads it when the next interface
    // is made.
    if (QAccessible::isActive()) {
        if (QAccessibleInterface* old = QAccessible::queryAccessibleInterface(&widget)) {
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
        }
    }
}

} // namespace

void markAsLive(QWidget& widget)
{
    widget.setProperty(kLiveProperty, true);
    forgetInterface(widget);
    if (auto* field = qobject_cast<QLineEdit*>(&widget)) {
        // With the field as context the connection ends when the field is destroyed. Call this
        // once per field, as each call adds a connection. Labels get none: whoever changes their
        // text calls announceLine.
        QObject::connect(field, &QLineEdit::textChanged, field, [field] { announceLine(*field); });
    }
}

void announceLine(QWidget& widget)
{
    // A screen reader speaks a notification as it is shown: shown again, it is heard again.
    if (QAccessible::isActive() && widget.isVisible() && widget.property(kLiveProperty).toBool()) {
        QAccessibleEvent shown(&widget, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }
}

void announce(QWidget& near, const QString& text)
{
    // Empty text leaves the previous news standing in the line.
    if (!QAccessible::isActive() || text.isEmpty())
        return;
    QWidget* window = QApplication::activeWindow() != nullptr ? QApplication::activeWindow() : near.window();
    // Each window has its own line, reused by name. Searching direct children only keeps the line
    // of a dialog owned by this window from being taken for the window's own.
    auto* line = window->findChild<QLabel*>(QLatin1String(kAnnouncerName), Qt::FindDirectChildrenOnly);
    if (line == nullptr) {
        // Of no size, so out of sight: it holds the last news, as a status line would.
        line = new QLabel(window);
        line->setObjectName(QLatin1String(kAnnouncerName));
        line->setGeometry(0, 0, 0, 0);
        // Marked before it is first shown, so that the show event already meets the live
        // interface.
        markAsLive(*line);
    }
    line->setText(text);
    // A visible line gets no show event from a new text, so one is sent by hand. A new label stays
    // hidden until show(), which brings Qt's own event.
    if (line->isVisible())
        announceLine(*line);
    else
        line->show();
}

namespace {

// Reports the current item when a view gains focus, so that the reader hears the item and not just
// the list.
class CurrentItemOnFocus : public QObject {
public:
    // The view is the parent and so owns this object; the caller of new keeps no pointer.
    explicit CurrentItemOnFocus(QAbstractItemView& view) : QObject(&view), view_(&view)
    {
        view.installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn && QAccessible::isActive())
            // After Qt's own focus event for the list.
            QMetaObject::invokeMethod(
                this, [this] { announce(); }, Qt::QueuedConnection);
        // The event is only watched; returning true would keep the focus change from the view.
        return false;
    }

private:
    void announce()
    {
        // The call was queued, so by now focus may have moved on or the current item may be gone.
        if (!view_ || !view_->hasFocus() || !view_->currentIndex().isValid())
            return;
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view_.data());
        QAccessibleTableInterface* table = list != nullptr ? list->tableInterface() : nullptr;
        const QModelIndex current = view_->currentIndex();
        QAccessibleInterface* item =
            table != nullptr ? table->cellAt(current.row(), current.column()) : nullptr;
        if (item != nullptr) {
            // The event names the cell's interface, not the view, which is what moves the reader's
            // focus to the item.
            QAccessibleEvent focus(item, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        }
    }

    QPointer<QAbstractItemView> view_;
};

} // namespace

void announceCurrentItemOnFocus(QAbstractItemView& view)
{
    new CurrentItemOnFocus(view);
}

void markAsReversedBar(QWidget& bar)
{
    bar.setProperty(kReversedProperty, true);
    forgetInterface(bar);
}

void announceStateChange(QWidget& widget)
{
    if (!QAccessible::isActive()) {
        return;
    }
    // These flags say which states may have changed, not their new values; the reader asks the
    // widget's interface for those. Both are set so that a change to or from the mixed state is
    // covered too.
    QAccessible::State changed;
    changed.checked = true;
    changed.checkStateMixed = true;
    QAccessibleStateChangeEvent event(&widget, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace stochord
