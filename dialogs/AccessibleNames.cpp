/*
 * Gives dialog controls the names and descriptions a screen reader speaks, and lets the arrow keys
 * move between the key fields. The note names depend on the octave passed in, which shownOctave
 * can read from the dialog, so they have to be set again when the octave changes. Missing controls
 * and controls without a widget are passed over. The arrow keys are handled by one event filter
 * shared by the whole row.
 */
#include "dialogs/AccessibleNames.h"

#include "platform/Accessibility.h"
#include "platform/TCheckBox.h"
#include "platform/TDialog.h"
#include "platform/TEdit.h"
#include "platform/TRadioButton.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace stochord {

namespace {

// The octave buttons have consecutive ids from here on, so octave 3 is 503.
constexpr int kFirstOctaveId = 500;
constexpr int kEndId = 301;
constexpr int kDenominatorId = 604;
constexpr int kKeyboardGroupId = 666;
constexpr int kVolumeBarId = 808;
constexpr int kKeysInOctave = 12;

QString spoken(unsigned key, unsigned octave)
{
    return QString::fromStdString(spokenNoteName(key, octave));
}

void setName(TDialog& dialog, int id, const QString& name)
{
    if (TControl* control = dialog.FindControl(id); control != nullptr && control->Widget() != nullptr) {
        control->Widget()->setAccessibleName(name);
    }
}

// Moves the focus along the row of fields it watches.
class KeyFieldArrows : public QObject {
public:
    KeyFieldArrows(QObject* parent, std::vector<QPointer<QWidget>> fields)
        : QObject(parent), fields_(std::move(fields))
    {
    }

    // Returning true keeps the key from the field itself, so a plain Left or Right changes the
    // field and does not move the text cursor.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad modifier is let through because macOS sets it for arrow keys. With Shift,
        // Ctrl or Alt held, the key is left to the field, for selecting text for instance.
        if (key->modifiers() & ~Qt::KeypadModifier) {
            return false;
        }
        int step = 0;
        switch (key->key()) {
        case Qt::Key_Left:
            step = -1;
            break;
        case Qt::Key_Right:
            step = 1;
            break;
        case Qt::Key_Up:
            step = kKeysInOctave;
            break;
        case Qt::Key_Down:
            step = -kKeysInOctave;
            break;
        default:
            return false;
        }
        const auto here = std::find(fields_.begin(), fields_.end(), watched);
        if (here == fields_.end()) {
            return false;
        }
        // The step may point outside the row and is then held at its nearer end: Down from index 5
        // aims at -7 and lands on 0.
        const int index = static_cast<int>(here - fields_.begin()) + step;
        const int last = static_cast<int>(fields_.size()) - 1;
        QWidget* next = fields_[static_cast<std::size_t>(std::clamp(index, 0, last))];
        // A disabled or missing field is not stepped over: the focus stays where it is, and the
        // key is still used up.
        if (next != nullptr && next->isEnabled()) {
            next->setFocus(Qt::TabFocusReason);
            // With the old weight selected, typing replaces it.
            if (auto* edit = qobject_cast<QLineEdit*>(next)) {
                edit->selectAll();
            }
        }
        return true;
    }

private:
    // A QPointer turns null when its widget is destroyed, so a later key press finds no dangling
    // pointer. Null entries keep their place in the row.
    std::vector<QPointer<QWidget>> fields_;
};

} // namespace

// A checked octave button decides. The stored octave, held to the last valid one, is the answer
// only when no button is found checked.
unsigned shownOctave(const TDialog& dialog, unsigned stored)
{
    unsigned octave = std::min(stored, kOctaveCount - 1);
    for (unsigned i = 0; i < kOctaveCount; ++i) {
        const auto* radio = dialog.ControlAs<TRadioButton>(kFirstOctaveId + static_cast<int>(i));
        if (radio != nullptr && radio->GetCheck() == kChecked) {
            octave = i;
        }
    }
    return octave;
}

void nameKeyFields(const std::array<TEdit*, kKeyCount>& fields, unsigned octave)
{
    for (unsigned k = 0; k < kKeyCount; ++k) {
        if (fields[k] != nullptr && fields[k]->Widget() != nullptr) {
            fields[k]->Widget()->setAccessibleName(QStringLiteral("Weight of ") + spoken(k, octave));
        }
    }
}

// The whole row gets the same description, because its weights all follow the one key; the key a
// field stands for is in its name.
void describeKeyFieldsAfter(const std::array<TEdit*, kKeyCount>& fields, unsigned fromKey, unsigned octave)
{
    for (TEdit* field : fields) {
        if (field != nullptr && field->Widget() != nullptr) {
            field->Widget()->setAccessibleDescription(QStringLiteral("after ") + spoken(fromKey, octave));
        }
    }
}

void nameKeyBoxes(const std::array<TCheckBox*, kKeyCount>& boxes, unsigned octave, const NoteTable& table)
{
    for (unsigned k = 0; k < kKeyCount; ++k) {
        if (boxes[k] == nullptr || boxes[k]->Widget() == nullptr) {
            continue;
        }
        QStringList weights;
        // The run is half-open, first up to but not including last, so an empty one adds nothing
        // and the box reads "no weights".
        const Run run = table.run(static_cast<std::uint8_t>(k));
        for (std::size_t i = run.first; i < run.last; ++i) {
            const WeightEntry& entry = table.at(i);
            // Zero weights and targets outside the key range are left out, which keeps the spoken
            // list to transitions that can matter.
            if (entry.weight != 0 && entry.to < kKeyCount) {
                weights << QStringLiteral("to %1 %2").arg(spoken(entry.to, octave)).arg(entry.weight);
            }
        }
        QWidget& box = *boxes[k]->Widget();
        box.setAccessibleName(spoken(k, octave));
        box.setAccessibleDescription(weights.isEmpty() ? QStringLiteral("no weights")
                                                       : weights.join(QStringLiteral(", ")));
    }
}

void nameSettingsControls(TDialog& dialog)
{
    setName(dialog, kEndId, QStringLiteral("Measure End"));
    setName(dialog, kDenominatorId, QStringLiteral("Time Signature note value"));
    // The drop-down list is a widget of its own and does not take the combo box's name, so it is
    // named separately.
    if (TControl* control = dialog.FindControl(kDenominatorId); control != nullptr) {
        if (auto* combo = qobject_cast<QComboBox*>(control->Widget()); combo != nullptr && combo->view()) {
            combo->view()->setAccessibleName(QStringLiteral("Time Signature note value"));
        }
    }
    setName(dialog, kKeyboardGroupId, QStringLiteral("Keyboard"));
    // Its top is the loudest: it reads as the volume beside it, not as its thumb's place.
    if (TControl* volume = dialog.FindControl(kVolumeBarId);
        volume != nullptr && volume->Widget() != nullptr) {
        markAsReversedBar(*volume->Widget());
    }
}

void moveAlongKeyFieldsWithArrows(const std::array<TEdit*, kKeyCount>& fields)
{
    std::vector<QPointer<QWidget>> widgets;
    QWidget* owner = nullptr;
    for (TEdit* field : fields) {
        // A missing field still takes a slot, so that positions stay equal to key numbers and Up
        // and Down still move by twelve keys.
        widgets.emplace_back(field != nullptr ? field->Widget() : nullptr);
        if (owner == nullptr && field != nullptr) {
            owner = field->Widget();
        }
    }
    if (owner == nullptr) {
        return;
    }
    // The widget that holds the first field found becomes the filter's parent, and deletes it
    // along with its other children.
    auto* arrows = new KeyFieldArrows(owner->parentWidget(), widgets);
    for (const auto& widget : widgets) {
        if (widget != nullptr) {
            widget->installEventFilter(arrows);
        }
    }
}

} // namespace stochord
