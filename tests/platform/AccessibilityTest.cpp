// The window layer's controls as a screen reader's bridge sees them
// (QAccessible interfaces, no bus needed), and the mnemonics as a person uses them.
#include "platform/TCheckBox.h"
#include "platform/TDialog.h"
#include "tests/platform/TestTemplates.h"
#include "tests/support/GuiTest.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>

using namespace stochord;
using stochord::test::DialogProbe;

namespace {

// Gives null for an id the dialog doesn't have, so a doubtful id needs a check before use. Qt
// keeps ownership of the interface; callers must not delete it.
QAccessibleInterface* accessible(TDialog& dialog, int id)
{
    TControl* control = dialog.FindControl(id);
    return control != nullptr ? QAccessible::queryAccessibleInterface(control->Widget()) : nullptr;
}

// The random track dialog's awkward corner: a label and a preset sharing P,
// a preset whose label repeats its caption, and a second preset with a letter of its own.
const res::DialogTemplate& sharedMnemonicDialog()
{
    using res::ControlKind;
    // Static, because callers get a reference that has to outlive this call. The order of the
    // entries matters to the tests: the Patch label stands before its list, while a preset's label
    // follows its button. Labels have the id -1 and so can't be told apart by id.
    static const res::DialogTemplate dialog{
        510,
        "Shared",
        5,
        5,
        200,
        80,
        res::kDialogSystemMenu,
        {
            {ControlKind::StaticText, -1, "&Patch", 5, 5, 30, 8},
            {ControlKind::DropDownList, 601, "", 40, 5, 60, 60, res::kTabStop},
            {ControlKind::BitmapButton, 274, "&Poisson", 5, 30, 32, 20, res::kTabStop},
            {ControlKind::StaticText, -1, "&Poisson", 5, 52, 32, 8},
            {ControlKind::BitmapButton, 270, "&Linear", 40, 30, 32, 20, res::kTabStop},
            {ControlKind::StaticText, -1, "&Linear", 40, 52, 32, 8},
            {ControlKind::BitmapButton, 273, "&Exponential", 75, 30, 32, 20, res::kTabStop},
            {ControlKind::StaticText, -1, "&Expon", 75, 52, 32, 8},
            {ControlKind::PushButton, 1, "&OK", 150, 30, 32, 20, res::kDefault | res::kTabStop},
        },
    };
    return dialog;
}

} // namespace

// Adds nothing of its own; the last test uses the inherited driver to act inside a running dialog.
class AccessibilityTest : public stochord::test::GuiTest {};

// The role tells a reader what kind of thing a control is, and the name is what it reads out. The
// picture 262 and the separator 205 must have empty names, so that nothing is read for them.
TEST_F(AccessibilityTest, EveryButtonFace_ReadsAsItsCaption_PicturesAsGraphics)
{
    TDialog dialog(nullptr, stochord::test::sampleDialog());
    struct Case {
        int id;
        QAccessible::Role role;
        const char* name;
    };
    const Case cases[] = {
        {252, QAccessible::Button, "Add"},      {267, QAccessible::Button, "Toggle"},
        {1, QAccessible::Button, "OK"},         {998, QAccessible::Button, "Help"},
        {2, QAccessible::Button, "Cancel"},     {262, QAccessible::Graphic, ""},
        {204, QAccessible::Grouping, "Frame"},  {205, QAccessible::Separator, ""},
        {665, QAccessible::Grouping, "Octave"},
    };
    for (const Case& c : cases) {
        QAccessibleInterface* iface = accessible(dialog, c.id);
        ASSERT_NE(iface, nullptr) << c.id;
        EXPECT_EQ(iface->role(), c.role) << c.id;
        EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), c.name) << c.id;
    }
    EXPECT_TRUE(accessible(dialog, 1)->state().defaultButton);
    EXPECT_FALSE(accessible(dialog, 262)->state().focusable);
    // The toggle face is still a button to a reader, so it has to offer the press action.
    EXPECT_TRUE(accessible(dialog, 267)
                    ->actionInterface()
                    ->actionNames()
                    .contains(QAccessibleActionInterface::pressAction()));
    // The picture does have an action interface, but its list is empty: there is nothing to press.
    EXPECT_TRUE(accessible(dialog, 262)->actionInterface()->actionNames().isEmpty());
}

TEST_F(AccessibilityTest, CheckBoxesAndRadios_ReadTheirStateAsTheyShowIt)
{
    TDialog dialog(nullptr, stochord::test::sampleDialog());
    auto* box = dialog.ControlAs<TCheckBox>(840);
    auto* three = dialog.ControlAs<TCheckBox>(842);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(three, nullptr);
    // Here the name is set on the widget by hand, while 842 below is read by its caption.
    box->Widget()->setAccessibleName(QStringLiteral("C4"));

    // Fetched once and kept: each call of state() below must show the box as it is at that moment,
    // not as it was here.
    QAccessibleInterface* iface = accessible(dialog, 840);
    EXPECT_EQ(iface->role(), QAccessible::CheckBox);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("C4"));
    EXPECT_FALSE(iface->state().checked);
    box->SetCheck(kChecked);
    EXPECT_TRUE(iface->state().checked);
    // The third state is reported as mixed and not as checked, so a reader can tell it from a
    // ticked box.
    box->SetCheck(kGrayed);
    EXPECT_FALSE(iface->state().checked);
    EXPECT_TRUE(iface->state().checkStateMixed);

    EXPECT_EQ(accessible(dialog, 842)->text(QAccessible::Name), QStringLiteral("Three"));
    EXPECT_EQ(accessible(dialog, 500)->role(), QAccessible::RadioButton);
    EXPECT_EQ(accessible(dialog, 500)->text(QAccessible::Name), QStringLiteral("-1"));

    // The toggle action is a person's click: it reaches the dialog as one.
    int clicks = 0;
    // Bound before the action runs, so the click can be counted. Exactly 1 means the action
    // neither bypasses the dialog nor reaches it twice.
    dialog.BindClick(841, [&clicks] { ++clicks; });
    accessible(dialog, 841)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(accessible(dialog, 841)->state().checked);
}

TEST_F(AccessibilityTest, LabelledControls_TakeTheLabelsName_ListsTheirOwn)
{
    const res::DialogTemplate& shared = sharedMnemonicDialog();
    TDialog dialog(nullptr, shared);
    // The name comes from the label placed before the list, without the ampersand that marks its
    // mnemonic.
    EXPECT_EQ(dialog.FindControl(601)->Widget()->accessibleName(), QStringLiteral("Patch"));
    auto* combo = qobject_cast<QComboBox*>(dialog.FindControl(601)->Widget());
    ASSERT_NE(combo, nullptr);
    // The list that drops down is a widget of its own, so it needs the name as well as the box.
    EXPECT_EQ(combo->view()->accessibleName(), QStringLiteral("Patch"));
    EXPECT_EQ(accessible(dialog, 274)->text(QAccessible::Name), QStringLiteral("Poisson"));
    // The button keeps its full caption although the label under it says only "Expon".
    EXPECT_EQ(accessible(dialog, 273)->text(QAccessible::Name), QStringLiteral("Exponential"));
    // A preset's label names its own button, not the next one.
    const auto labels = dialog.DialogWidget()->findChildren<QLabel*>();
    // Labels are found by their raw text, ampersand included. The Poisson label stands between
    // buttons 274 and 270, so pairing it with the control that follows would wrongly give it to
    // Linear.
    for (QLabel* label : labels) {
        if (label->text() == QLatin1String("&Poisson")) {
            EXPECT_EQ(label->buddy(), dialog.FindControl(274)->Widget());
        }
        if (label->text() == QLatin1String("&Expon")) {
            EXPECT_EQ(label->buddy(), dialog.FindControl(273)->Widget());
        }
        if (label->text() == QLatin1String("&Linear")) {
            EXPECT_EQ(label->buddy(), dialog.FindControl(270)->Widget());
        }
    }
    // That label only repeats or begins the button's name: a screen reader
    // given it as the button's label would say "Expon Exponential".
    for (int preset : {273, 274}) {
        // Qt normally reports a buddy label through this relation, so the buddies checked above
        // must exist without appearing here. The body runs only if a label is reported, and each
        // one is a failure.
        for (const auto& [other, relation] : accessible(dialog, preset)->relations(QAccessible::Label)) {
            ADD_FAILURE() << preset << " labelled by " << other->text(QAccessible::Name).toStdString();
        }
    }
}

// P belongs to the Patch label, the Poisson button and that button's label, but they stand for
// just two controls, 601 and 274. The focus therefore goes 601, 274 and back to 601. L is on a
// button and its own label, one control, so it counts as unshared and clicks.
TEST_F(AccessibilityTest, SharedMnemonic_FirstPressGoesToTheFirst_FurtherPressesCycle_OwnLetterPresses)
{
    int poisson = 0;
    int linear = 0;
    std::vector<int> focused;
    // The script has to be registered before Execute, which doesn't return until the dialog
    // closes.
    driver.ExpectDialog(510, [&](DialogProbe& probe) {
        QWidget* window = probe.Control<TControl>(601)->Widget()->window();
        // Qt delivers mnemonics to the active window only, so without this the key presses could
        // go unanswered.
        QApplication::setActiveWindow(window);
        // Gives 0 when nothing has the focus, and also when the focused widget has no controlId
        // property.
        const auto focusedId = [window] {
            QWidget* focus = window->focusWidget();
            return focus != nullptr ? focus->property("controlId").toInt() : 0;
        };
        for (int press = 0; press < 3; ++press) {
            QTest::keyClick(window, Qt::Key_P, Qt::AltModifier);
            focused.push_back(focusedId());
        }
        QTest::keyClick(window, Qt::Key_L, Qt::AltModifier);
        focused.push_back(focusedId());
        // An animated click shows the pressed face first; it counts once that ends.
        EXPECT_TRUE(QTest::qWaitFor([&linear] { return linear > 0; }, 5000));
        // Escape ends Execute. It comes after the wait, so the animated click is counted while the
        // dialog is still open.
        probe.PressKey(Qt::Key_Escape);
    });
    TDialog dialog(nullptr, sharedMnemonicDialog());
    // The counters are captured by reference and read after Execute returns.
    dialog.BindClick(274, [&poisson] { ++poisson; });
    dialog.BindClick(270, [&linear] { ++linear; });
    dialog.Execute();

    // Three presses of P, then one of L, which moves the focus to 270 as well as clicking it.
    EXPECT_EQ(focused, (std::vector<int>{601, 274, 601, 270}));
    EXPECT_EQ(poisson, 0); // a shared letter only moves the focus
    EXPECT_EQ(linear, 1);
}
