// The key boxes and key fields as a screen reader reads them: named by the
// note at the octave the dialog shows, the boxes with their rows' weights.
#include "dialogs/TNoteEditDialog.h"
#include "tests/dialogs/conditional/ConditionalDialogFixture.h"

#include <QAccessible>

namespace stochord::test {
namespace {

// Looks the control up by id and returns the given accessible text of its widget. A widget without
// an accessible interface yields an empty string, so the caller's comparison fails instead of a
// null pointer being used.
QString accessibleText(DialogProbe& probe, int id, QAccessible::Text text)
{
    QAccessibleInterface* iface =
        QAccessible::queryAccessibleInterface(probe.Control<TControl>(id)->Widget());
    return iface != nullptr ? iface->text(text) : QString();
}

TEST_F(ConditionalDialogTest, KeyBoxes_AreCheckBoxesNamedAtTheShownOctave_WithTheirRowsWeights)
{
    // Row 24 leads to 28 and 31, row 28 leads back to 24. At octave index 2 key 0 is C3, so 24 is
    // C5, 28 is E5 and 31 is G5, which gives "to E5 38, to G5 12" for key 24.
    givenNotes({{24, 28, 38}, {24, 31, 12}, {28, 24, 50}});
    scratch().octave = 2;
    driver.ExpectDialog(DLG_CONDITIONAL_TRACK, [](DialogProbe& probe) {
        QAccessibleInterface* c5 =
            QAccessible::queryAccessibleInterface(probe.Control<TControl>(key(24))->Widget());
        ASSERT_NE(c5, nullptr);
        EXPECT_EQ(c5->role(), QAccessible::CheckBox);
        EXPECT_TRUE(c5->state().checked);
        // The names follow the vocabulary's octave numbers, as the Note Edit caption does.
        const struct {
            int key;
            const char* name;
            const char* description;
        } cases[] = {
            {24, "C5", "to E5 38, to G5 12"}, {25, "C#5", "no weights"}, {28, "E5", "to C5 50"},
            {0, "C3", "no weights"},          {48, "C7", "no weights"},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(accessibleText(probe, key(c.key), QAccessible::Name).toStdString(), c.name);
            EXPECT_EQ(accessibleText(probe, key(c.key), QAccessible::Description).toStdString(),
                      c.description);
        }
        // Key 25 is in no entry, so its clear box shows that the tick on key 24 comes from the
        // table.
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(probe.Control<TControl>(key(25))->Widget())
                         ->state()
                         .checked);

        // Another octave renames every key.
        probe.Click(kFirstOctave + 4);
        // Index 4 is two octaves above index 2, so C5 becomes C7. The names inside the description
        // move along while the weights 38 and 12 stay.
        EXPECT_EQ(accessibleText(probe, key(24), QAccessible::Name), QStringLiteral("C7"));
        EXPECT_EQ(accessibleText(probe, key(24), QAccessible::Description),
                  QStringLiteral("to E7 38, to G7 12"));
        EXPECT_EQ(accessibleText(probe, 301, QAccessible::Name), QStringLiteral("Measure End"));
        probe.Click(kCancel);
    });
    TConditionalTrackDialog dialog(nullptr);
    dialog.Execute();
}

TEST_F(ConditionalDialogTest, NoteEditFields_AreNamedByKey_AndTheArrowKeysMoveAlongThem)
{
    givenNotes({{24, 28, 38}});
    driver.ExpectDialog(DLG_NOTE_EDIT, [](DialogProbe& probe) {
        EXPECT_EQ(accessibleText(probe, key(28), QAccessible::Name), QStringLiteral("Weight of E5"));
        EXPECT_EQ(accessibleText(probe, key(28), QAccessible::Description), QStringLiteral("after C5"));
        EXPECT_EQ(accessibleText(probe, key(28), QAccessible::Value).trimmed(), QStringLiteral("38"));

        QWidget* window = probe.Control<TControl>(key(0))->Widget()->window();
        // Turns the focused widget's control id back into a key index by taking off 840; -1 means
        // that nothing in the window has the focus.
        const auto focusedKey = [window] {
            QWidget* focus = window->focusWidget();
            return focus != nullptr ? focus->property("controlId").toInt() - 840 : -1;
        };
        probe.Control<TControl>(key(10))->Widget()->setFocus();
        // Left and Right move by one key, Up and Down by twelve. From 10 the focus goes to 11, 23,
        // 22 and 10; the next Down would reach -2 and stops at 0, where Left stays too.
        const struct {
            Qt::Key press;
            int key;
        } steps[] = {{Qt::Key_Right, 11}, {Qt::Key_Up, 23},  {Qt::Key_Left, 22},
                     {Qt::Key_Down, 10},  {Qt::Key_Down, 0}, {Qt::Key_Left, 0}};
        for (const auto& step : steps) {
            probe.PressKey(step.press);
            EXPECT_EQ(focusedKey(), step.key) << "after key " << step.press;
        }
        probe.Click(kCancel);
    });
    TNoteEditDialog noteEdit(nullptr, DLG_NOTE_EDIT, 24);
    noteEdit.Octave = 2;
    noteEdit.Execute();
}

} // namespace
} // namespace stochord::test
