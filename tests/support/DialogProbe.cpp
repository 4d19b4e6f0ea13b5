/*
 * Drives a running dialog from a test and reads back what its controls show. An action on a
 * control first passes through usable, which fails the test and returns null unless the control
 * exists, is visible and enabled, and the dialog is still open. The action then sends Qt mouse or
 * key events to the widget or, for drop-downs and scroll bars, calls the object directly. The
 * reading methods look controls up without those checks, so hidden and disabled ones can be read
 * as well. Posted work is run by ProcessEvents or WaitUntilClosed.
 */
#include "tests/support/DialogProbe.h"

#include "platform/TButton.h"
#include "platform/TCheckBox.h"
#include "platform/TComboBox.h"
#include "platform/TEdit.h"
#include "platform/TListBox.h"
#include "platform/TScrollBar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QTest>

#include <chrono>
#include <thread>

namespace stochord::test {

namespace {

QString toQ(std::string_view text)
{
    // The text is taken as UTF-8, and its length is passed on because a string_view need not end
    // in a zero.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// Only the first failed check is reported. A null result has already been recorded as a failure,
// so callers just return.
TControl* DialogProbe::usable(int id, const char* action) const
{
    TControl* control = dialog_.FindControl(id);
    if (control == nullptr) {
        ADD_FAILURE() << action << ": dialog " << dialog_.ResourceId() << " has no control " << id;
        return nullptr;
    }
    if (!control->IsVisible()) {
        ADD_FAILURE() << action << ": control " << id << " of dialog " << dialog_.ResourceId()
                      << " is hidden";
        return nullptr;
    }
    if (!control->IsEnabled()) {
        ADD_FAILURE() << action << ": control " << id << " of dialog " << dialog_.ResourceId()
                      << " is disabled";
        return nullptr;
    }
    if (dialog_.IsEnded()) {
        ADD_FAILURE() << action << ": dialog " << dialog_.ResourceId() << " has already closed";
        return nullptr;
    }
    return control;
}

void DialogProbe::Type(int id, std::string_view text)
{
    TControl* control = usable(id, "Type");
    if (control == nullptr) {
        return;
    }
    QLineEdit* edit = qobject_cast<QLineEdit*>(control->Widget());
    // lineEdit() is null for a drop-down that cannot be edited, which then ends in the failure
    // below.
    if (auto* combo = qobject_cast<QComboBox*>(control->Widget()); combo != nullptr) {
        edit = combo->lineEdit();
    }
    if (edit == nullptr) {
        ADD_FAILURE() << "Type: control " << id << " has no text to type into";
        return;
    }
    // The focus stays on this field afterwards, so a following PressKey goes to it as well.
    edit->setFocus(Qt::OtherFocusReason);
    // The old text is removed before the first key, so a length limit applies to the new text
    // alone.
    edit->selectAll();
    edit->del();
    // QTest types only ASCII; other characters arrive as key events that carry
    // just their text, as an input method delivers them.
    for (const char32_t codePoint : toQ(text).toUcs4()) {
        if (codePoint < 128) {
            QTest::keyClick(edit, static_cast<char>(codePoint));
            continue;
        }
        // Working in whole code points makes a character outside the basic plane arrive as one key
        // press, not as two halves of a surrogate pair.
        const QString typed = QString::fromUcs4(&codePoint, 1);
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, typed);
        QCoreApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, typed);
        QCoreApplication::sendEvent(edit, &release);
    }
}

void DialogProbe::Select(int id, int index)
{
    TControl* control = usable(id, "Select");
    if (control == nullptr) {
        return;
    }
    if (auto* list = qobject_cast<QListWidget*>(control->Widget()); list != nullptr) {
        if (index < 0 || index >= list->count()) {
            ADD_FAILURE() << "Select: list " << id << " has no entry " << index;
            return;
        }
        // An entry scrolled out of view has a rectangle outside the viewport, where a click would
        // miss it, so scrolling must come before visualItemRect is asked.
        list->scrollToItem(list->item(index));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(index)).center());
        return;
    }
    if (auto* combo = qobject_cast<QComboBox*>(control->Widget()); combo != nullptr) {
        if (index < 0 || index >= combo->count()) {
            ADD_FAILURE() << "Select: drop-down " << id << " has no entry " << index;
            return;
        }
        combo->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so it is
        // emitted here. This also happens when the entry was already the current one, as when a
        // person picks it again.
        Q_EMIT combo->activated(index);
        return;
    }
    ADD_FAILURE() << "Select: control " << id << " is not a list";
}

void DialogProbe::DoubleClick(int id, int index)
{
    TControl* control = usable(id, "DoubleClick");
    if (control == nullptr) {
        return;
    }
    auto* list = qobject_cast<QListWidget*>(control->Widget());
    if (list == nullptr || index < 0 || index >= list->count()) {
        ADD_FAILURE() << "DoubleClick: control " << id << " is not a list with entry " << index;
        return;
    }
    list->scrollToItem(list->item(index));
    // The point is worked out once, so both clicks land on the same spot even if the first one
    // changes the list.
    const QPoint at = list->visualItemRect(list->item(index)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void DialogProbe::Click(int id)
{
    TControl* control = usable(id, "Click");
    if (control == nullptr) {
        return;
    }
    // A picture is a TButton too, so the type check below would let it through.
    if (auto* button = dynamic_cast<TButton*>(control);
        button != nullptr && button->Face() == ButtonFace::Picture) {
        ADD_FAILURE() << "Click: control " << id << " is a picture, not a button";
        return;
    }
    if (dynamic_cast<TButton*>(control) == nullptr && dynamic_cast<TCheckBox*>(control) == nullptr) {
        ADD_FAILURE() << "Click: control " << id << " is not a button or box";
        return;
    }
    QWidget* widget = control->Widget();
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier,
                      QPoint(widget->width() / 2, widget->height() / 2));
}

void DialogProbe::Scroll(int id, ScrollCode code, int thumb)
{
    TControl* control = usable(id, "Scroll");
    if (control == nullptr) {
        return;
    }
    auto* bar = dynamic_cast<TScrollBar*>(control);
    if (bar == nullptr) {
        ADD_FAILURE() << "Scroll: control " << id << " is not a scroll bar";
        return;
    }
    // The action goes straight to the control and not through the mouse, so it does not depend on
    // where the bar's parts are drawn.
    bar->Perform(code, thumb);
}

void DialogProbe::DragThumb(int id, int position)
{
    Scroll(id, ScrollCode::ThumbTrack, position);
    // The tracking step may close the dialog. A second Scroll would then be reported as a failure
    // by usable, so the release is left out.
    if (!dialog_.IsEnded()) {
        Scroll(id, ScrollCode::ThumbPosition, position);
    }
}

void DialogProbe::PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (dialog_.IsEnded()) {
        ADD_FAILURE() << "PressKey: dialog " << dialog_.ResourceId() << " has already closed";
        return;
    }
    // For a window this is the child that has the focus or would get it on activation, so the key
    // finds its target even when the window is not active. It is null when no child has been given
    // the focus.
    QWidget* target = dialog_.DialogWidget()->focusWidget();
    if (target == nullptr) {
        target = dialog_.DialogWidget();
    }
    QTest::keyClick(target, key, modifiers);
}

void DialogProbe::Close()
{
    if (dialog_.IsEnded()) {
        ADD_FAILURE() << "Close: dialog " << dialog_.ResourceId() << " has already closed";
        return;
    }
    // close() sends a close event that the dialog may refuse, so a test should ask IsOpen
    // afterwards and not assume that it has ended.
    dialog_.DialogWidget()->close();
}

std::string DialogProbe::Text(int id) const
{
    TControl* control = dialog_.FindControl(id);
    if (control == nullptr) {
        ADD_FAILURE() << "Text: dialog " << dialog_.ResourceId() << " has no control " << id;
        return {};
    }
    return control->GetText();
}

int DialogProbe::Check(int id) const
{
    auto* box = dialog_.ControlAs<TCheckBox>(id);
    if (box == nullptr) {
        ADD_FAILURE() << "Check: control " << id << " is not a check box";
        // The failure is already recorded; -1 only lets the test run on.
        return -1;
    }
    return box->GetCheck();
}

int DialogProbe::Position(int id) const
{
    auto* bar = dialog_.ControlAs<TScrollBar>(id);
    if (bar == nullptr) {
        ADD_FAILURE() << "Position: control " << id << " is not a scroll bar";
        return -1;
    }
    return bar->GetPosition();
}

int DialogProbe::Selected(int id) const
{
    // List boxes and drop-downs are separate control types, so each is tried in turn before the id
    // is reported as wrong.
    if (auto* list = dialog_.ControlAs<TListBox>(id); list != nullptr) {
        return list->GetSelIndex();
    }
    if (auto* combo = dialog_.ControlAs<TComboBox>(id); combo != nullptr) {
        return combo->GetSelIndex();
    }
    ADD_FAILURE() << "Selected: control " << id << " is not a list";
    return -1;
}

bool DialogProbe::IsVisible(int id) const
{
    TControl* control = dialog_.FindControl(id);
    // Unlike the readers above, a missing control gives false without failing the test, so false
    // alone does not show that the control exists.
    return control != nullptr && control->IsVisible();
}

bool DialogProbe::IsEnabled(int id) const
{
    TControl* control = dialog_.FindControl(id);
    return control != nullptr && control->IsEnabled();
}

void DialogProbe::ProcessEvents()
{
    // This is one pass with no waiting; work that is posted later needs another call.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

bool DialogProbe::WaitUntilClosed(std::chrono::milliseconds limit)
{
    // The steady clock keeps the limit right even if the system time is changed during the wait.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!dialog_.IsEnded() && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents();
        if (!dialog_.IsEnded()) {
            // The short sleep keeps the loop from using a full processor while nothing is queued,
            // and is skipped once the dialog has ended.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // The dialog is asked again, so one that ended in the last pass counts as closed even if the
    // limit ran out meanwhile.
    return dialog_.IsEnded();
}

std::filesystem::path DialogProbe::Screenshot(std::string_view name) const
{
    return screenshot(*dialog_.DialogWidget(), name);
}

std::filesystem::path screenshot(QWidget& widget, std::string_view name)
{
    const std::filesystem::path directory = STOCHORD_SCREENSHOT_DIR;
    std::error_code error;
    // The error_code overload does not throw. If the directory cannot be made, the save below
    // fails and the caller gets an empty path.
    std::filesystem::create_directories(directory, error);
    const std::filesystem::path file = directory / (std::string(name) + ".png");
    const QPixmap picture = widget.grab();
    if (picture.isNull() || !picture.save(QString::fromStdString(file.string()), "PNG")) {
        return {};
    }
    return file;
}

} // namespace stochord::test
