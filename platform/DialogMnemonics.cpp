#include "platform/DialogMnemonics.h"

#include "platform/Accessibility.h"
#include "platform/CheckWidget.h"
#include "platform/TControl.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace stochord {

namespace {

QString toQ(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool hasMnemonic(const QString& text)
{
    return !QKeySequence::mnemonic(text).isEmpty();
}

bool isButton(res::ControlKind kind)
{
    return kind == res::ControlKind::PushButton || kind == res::ControlKind::BitmapButton;
}

// Moves a group box's mnemonic on to the control that stands for the group.
class GroupMnemonic : public QObject {
public:
    GroupMnemonic(QGroupBox& box, std::vector<QPointer<QWidget>> members, QWidget* fallback)
        : QObject(&box), members_(std::move(members)), fallback_(fallback)
    {
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Shortcut) {
            return false;
        }
        QWidget* target = fallback_;
        for (const auto& member : members_) {
            auto* check = qobject_cast<QAbstractButton*>(member.data());
            auto* ours = dynamic_cast<CheckWidget*>(check);
            if (ours != nullptr && ours->state() == 1 && ours->isEnabled()) {
                target = ours;
            }
        }
        if (target != nullptr && target->isEnabled()) {
            target->setFocus(Qt::ShortcutFocusReason);
        }
        return true;
    }

private:
    std::vector<QPointer<QWidget>> members_;
    QPointer<QWidget> fallback_;
};

// The index of the control a text at `i` names, or -1.
int namedControl(const std::vector<TControl*>& controls, const std::vector<res::ControlTemplate>& templates,
                 std::size_t i)
{
    const std::string_view text = templates[i].text;
    for (std::size_t j = 0; j < controls.size(); ++j) {
        // A preset's label repeats its caption, or the caption's start ("&Expon").
        if (templates[j].kind == res::ControlKind::BitmapButton && templates[j].text.starts_with(text)) {
            return static_cast<int>(j);
        }
    }
    for (std::size_t j = i + 1; j < controls.size(); ++j) {
        if (takesFocus(controls[j]->Kind())) {
            return static_cast<int>(j);
        }
    }
    return -1;
}

// Registers a button's mnemonic anew, so it stands after those registered before.
void regrab(QAbstractButton& button)
{
    const QKeySequence key = QKeySequence::mnemonic(button.text());
    button.setShortcut(QKeySequence());
    button.setShortcut(key);
}

void nameAfter(QWidget& widget, const QString& text)
{
    if (widget.accessibleName().isEmpty()) {
        widget.setAccessibleName(withoutMnemonic(text).trimmed());
    }
    // On this desktop a drop-down reads its entry as its name and its label
    // through the labelled-by relation; the opened list is named by the label.
    if (auto* combo = qobject_cast<QComboBox*>(&widget); combo != nullptr && combo->view() != nullptr) {
        combo->view()->setAccessibleName(widget.accessibleName());
        if (combo->lineEdit() != nullptr) {
            combo->lineEdit()->setAccessibleName(widget.accessibleName());
        }
    }
}

} // namespace

bool takesFocus(res::ControlKind kind)
{
    using res::ControlKind;
    return kind != ControlKind::StaticText && kind != ControlKind::BlackFrame && kind != ControlKind::Shade &&
           kind != ControlKind::GroupBox && kind != ControlKind::PictureStatic;
}

void arrangeMnemonics(const std::vector<TControl*>& controls,
                      const std::vector<res::ControlTemplate>& templates)
{
    if (controls.size() != templates.size()) {
        return;
    }
    // Which control each text names, and the buttons whose mnemonic a text takes over.
    std::vector<int> buddyOf(controls.size(), -1);
    std::vector<bool> handedOver(controls.size(), false);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        auto* label = qobject_cast<QLabel*>(controls[i]->Widget());
        if (label != nullptr && hasMnemonic(label->text())) {
            buddyOf[i] = namedControl(controls, templates, i);
            if (buddyOf[i] >= 0 && isButton(templates[static_cast<std::size_t>(buddyOf[i])].kind)) {
                handedOver[static_cast<std::size_t>(buddyOf[i])] = true;
            }
        }
    }

    for (std::size_t i = 0; i < controls.size(); ++i) {
        QWidget* widget = controls[i]->Widget();
        if (widget == nullptr) {
            continue;
        }
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (!hasMnemonic(label->text())) {
                continue;
            }
            if (buddyOf[i] < 0 || controls[static_cast<std::size_t>(buddyOf[i])]->Widget() == nullptr) {
                // Without a buddy Qt would show the marker itself; the old statics never did.
                label->setText(withoutMnemonic(label->text()));
                continue;
            }
            QWidget* buddy = controls[static_cast<std::size_t>(buddyOf[i])]->Widget();
            label->setBuddy(nullptr);
            label->setBuddy(buddy); // registers the mnemonic now, in template order
            // A button keeps its own caption as its name ("Exponential" under "Expon").
            if (!isButton(templates[static_cast<std::size_t>(buddyOf[i])].kind)) {
                nameAfter(*buddy, label->text());
            }
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            if (handedOver[i]) {
                button->setShortcut(QKeySequence());
            } else if (hasMnemonic(button->text())) {
                regrab(*button);
            }
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            const QString title = group->title();
            if (!hasMnemonic(title)) {
                continue;
            }
            group->setTitle(QString());
            group->setTitle(title);
            // The radios inside the box's frame are its members.
            std::vector<QPointer<QWidget>> members;
            QWidget* fallback = nullptr;
            for (std::size_t j = i + 1; j < controls.size(); ++j) {
                QWidget* other = controls[j]->Widget();
                if (other == nullptr || !takesFocus(controls[j]->Kind())) {
                    continue;
                }
                if (fallback == nullptr) {
                    fallback = other;
                }
                if (group->geometry().contains(other->geometry())) {
                    members.emplace_back(other);
                    // A screen reader names the radio's group by its box.
                    other->setProperty("stochordGroupBox", QVariant::fromValue<QObject*>(group));
                }
            }
            group->installEventFilter(new GroupMnemonic(*group, std::move(members), fallback));
        }
    }

    for (std::size_t i = 0; i < controls.size(); ++i) {
        QWidget* widget = controls[i]->Widget();
        const res::ControlKind kind = templates[i].kind;
        if (widget != nullptr && !templates[i].text.empty() &&
            (kind == res::ControlKind::ListBox || kind == res::ControlKind::HorizontalScrollBar ||
             kind == res::ControlKind::VerticalScrollBar)) {
            nameAfter(*widget, toQ(templates[i].text));
        }
    }
}

} // namespace stochord
