/*
 * Builds a dialog from its template and carries it through a modal run. The constructor makes the
 * widget, places it, creates the control wrappers and arranges mnemonics and stacking, in that
 * order. Execute hands the dialog to the interaction driver, BeginModal resets the result and
 * calls SetupWindow, and EndDialog records the result and closes the widget. Control notifications
 * arrive as commands, where ids 1 and 2 end the dialog by default; scroll codes go to handlers
 * bound by id.
 */
#include "platform/TDialog.h"

#include "platform/Accessibility.h"
#include "platform/DialogMnemonics.h"
#include "platform/DialogUnits.h"
#include "platform/DialogWidget.h"
#include "platform/InteractionDriver.h"
#include "platform/TButton.h"
#include "platform/TCheckBox.h"
#include "platform/TComboBox.h"
#include "platform/TEdit.h"
#include "platform/TGroupBox.h"
#include "platform/TListBox.h"
#include "platform/TRadioButton.h"
#include "platform/TScrollBar.h"
#include "platform/TShade.h"
#include "platform/TStatic.h"

namespace stochord {

namespace {

DialogWidget* makeDialogWidget(TWindow* parent)
{
    auto* widget = new DialogWidget(parent != nullptr ? parent->Widget() : nullptr);
    // The font comes before any measuring: placeWindow and the controls derive their dialog units
    // from it.
    widget->setFont(DialogUnits::dialogFont());
    return widget;
}

std::unique_ptr<TControl> makeControl(TDialog& dialog, const res::ControlTemplate& control)
{
    using res::ControlKind;
    switch (control.kind) {
    case ControlKind::PushButton:
    case ControlKind::BitmapButton:
    case ControlKind::PictureStatic:
        return std::make_unique<TButton>(dialog, control);
    case ControlKind::RadioButton:
        return std::make_unique<TRadioButton>(dialog, control);
    case ControlKind::AutoCheckBox:
    case ControlKind::ThreeStateCheckBox:
        return std::make_unique<TCheckBox>(dialog, control);
    case ControlKind::GroupBox:
        return std::make_unique<TGroupBox>(dialog, control);
    case ControlKind::Shade:
        return std::make_unique<TShade>(dialog, control);
    case ControlKind::StaticText:
    case ControlKind::BlackFrame:
        return std::make_unique<TStatic>(dialog, control);
    case ControlKind::Edit:
        return std::make_unique<TEdit>(dialog, control);
    case ControlKind::ListBox:
        return std::make_unique<TListBox>(dialog, control);
    case ControlKind::DropDownList:
    case ControlKind::DropDownCombo:
        return std::make_unique<TComboBox>(dialog, control);
    case ControlKind::HorizontalScrollBar:
    case ControlKind::VerticalScrollBar:
        return std::make_unique<TScrollBar>(dialog, control);
    }
    // Reached for a kind outside the cases above; createControls passes over the null.
    return nullptr;
}

} // namespace

TDialog::TDialog(TWindow* parent, const res::DialogTemplate& dialogTemplate)
    : TWindow(parent, dialogTemplate.caption, makeDialogWidget(parent)), resourceId_(dialogTemplate.id)
{
    // The qualified name is needed because the member function DialogWidget() hides the class of
    // that name in here.
    static_cast<stochord::DialogWidget*>(TWindow::Widget())->setOwner(this);
    installPlatformAccessibility();
    build(dialogTemplate);
}

TDialog::~TDialog()
{
    // The widgets go first: their signals reach the control wrappers.
    if (QWidget* widget = TWindow::Widget(); widget != nullptr) {
        // Unlinked before hiding and deleting, so the widget no longer holds this half-destroyed
        // dialog as its owner.
        static_cast<stochord::DialogWidget*>(widget)->setOwner(nullptr);
        widget->hide();
        delete widget;
    }
    controls_.clear();
}

QDialog* TDialog::DialogWidget() const
{
    return static_cast<QDialog*>(TWindow::Widget());
}

void TDialog::build(const res::DialogTemplate& dialogTemplate)
{
    // Execute refuses to run, with -1, unless this is set.
    hasTemplate_ = true;
    placeWindow(dialogTemplate);
    // The two steps after this one work on the finished controls_ list.
    createControls(dialogTemplate);
    giveMnemonicsToBuddies(dialogTemplate);
    stackBackgrounds();
}

void TDialog::placeWindow(const res::DialogTemplate& dialogTemplate)
{
    QDialog* widget = DialogWidget();
    const DialogUnits units(widget->font());
    const QRect client = units.rect(dialogTemplate.x, dialogTemplate.y, dialogTemplate.cx, dialogTemplate.cy);
    if ((dialogTemplate.flags & res::kDialogSizingBorder) != 0) {
        widget->resize(client.size());
    } else {
        // Without a sizing border the size is pinned, so the person cannot change it.
        widget->setFixedSize(client.size());
    }
    if (TWindow* parent = Parent(); parent != nullptr && parent->Widget() != nullptr) {
        // The template's position counts from the parent's client area: an offset of (20, 10)
        // pixels in a parent whose client area starts at (100, 50) on the screen gives (120, 60).
        widget->move(parent->Widget()->mapToGlobal(client.topLeft()));
    } else {
        widget->move(client.topLeft());
    }
}

// Radio buttons in an unbroken run of the template, up to the next group
// start, move and check as one group.
void TDialog::createControls(const res::DialogTemplate& dialogTemplate)
{
    // Holds the radio buttons of the run still open. For radio A with the group flag, radio B,
    // radio C with the flag, a text and radio D, the runs are A and B, then C, then D.
    std::vector<TRadioButton*> run;
    auto endRun = [&run] {
        for (TRadioButton* radio : run) {
            radio->SetRun(run);
        }
        run.clear();
    };
    for (const auto& controlTemplate : dialogTemplate.controls) {
        std::unique_ptr<TControl> control = makeControl(*this, controlTemplate);
        if (!control) {
            continue;
        }
        if (auto* radio = dynamic_cast<TRadioButton*>(control.get()); radio != nullptr) {
            if ((controlTemplate.flags & res::kGroup) != 0) {
                // The flagged button belongs to the new run, so the old one is closed before it is
                // added.
                endRun();
            }
            run.push_back(radio);
        } else {
            endRun();
        }
        controls_.push_back(std::move(control));
    }
    // Closes a run that reaches the end of the template, where no further control would do it.
    endRun();
}

void TDialog::giveMnemonicsToBuddies(const res::DialogTemplate& dialogTemplate)
{
    std::vector<TControl*> controls;
    std::vector<res::ControlTemplate> templates;
    for (const auto& controlTemplate : dialogTemplate.controls) {
        if (controls.size() < controls_.size()) {
            // The present length serves as the index of the next control, so both lists grow in
            // step and are paired by position.
            controls.push_back(controls_[controls.size()].get());
            templates.push_back(controlTemplate);
        }
    }
    arrangeMnemonics(controls, templates);
}

// Pictures are backgrounds: they lie under every other control, and frames
// and group boxes under them. Lowering in reverse keeps the pictures'
// template order among themselves.
void TDialog::stackBackgrounds()
{
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        if ((*it)->Kind() == res::ControlKind::PictureStatic) {
            (*it)->Widget()->lower();
        }
    }
    // This pass comes second so that frames end up below the pictures. It runs forward, which
    // reverses the frames: with pictures P1 and P2 and frames F1 and F2, the order from the bottom
    // is F2, F1, P1, P2.
    for (const auto& control : controls_) {
        if (control->Kind() == res::ControlKind::Shade || control->Kind() == res::ControlKind::GroupBox ||
            control->Kind() == res::ControlKind::BlackFrame) {
            control->Widget()->lower();
        }
    }
}

int TDialog::controlId(const TControl& control)
{
    return control.Id();
}

TControl* TDialog::FindControl(int id) const
{
    // Where several controls share an id, the first in template order is returned; FindControls
    // gives them all.
    for (const auto& control : controls_) {
        if (control->Id() == id) {
            return control.get();
        }
    }
    return nullptr;
}

std::vector<TControl*> TDialog::Controls() const
{
    std::vector<TControl*> result;
    for (const auto& control : controls_) {
        result.push_back(control.get());
    }
    return result;
}

std::vector<TControl*> TDialog::FindControls(int id) const
{
    std::vector<TControl*> result;
    for (const auto& control : controls_) {
        if (control->Id() == id) {
            result.push_back(control.get());
        }
    }
    return result;
}

int TDialog::Execute()
{
    if (!hasTemplate_) {
        return -1;
    }
    return interactionDriver().RunModal(*this);
}

void TDialog::BeginModal()
{
    // While begun_ is set a repeated call changes nothing, so SetupWindow does not run twice and a
    // result already recorded survives.
    if (begun_) {
        return;
    }
    begun_ = true;
    ended_ = false;
    // Reset before SetupWindow, so that an EndDialog called from there keeps its result.
    result_ = -1;
    SetupWindow();
}

void TDialog::Ok()
{
    CloseWindow(1);
}

void TDialog::Cancel()
{
    // Goes straight to EndDialog without asking CanClose, unlike Ok and CloseWindow.
    EndDialog(2);
}

void TDialog::CloseWindow()
{
    CloseWindow(2);
}

void TDialog::CloseWindow(int result)
{
    // A refusal leaves the dialog open and its result untouched.
    if (CanClose()) {
        EndDialog(result);
    }
}

void TDialog::EndDialog(int result)
{
    // The first result wins: after Ok has ended the dialog with 1, a later Cancel does not turn it
    // into 2.
    if (ended_) {
        return;
    }
    // Set before done(), so that a close triggered from within that call returns at once.
    ended_ = true;
    result_ = result;
    DialogWidget()->done(result);
}

void TDialog::DefaultCommand(int id, int code, std::intptr_t)
{
    // Other notifications from a control with id 1 or 2, such as a change of selection, must not
    // close the dialog.
    if (code != kNotifyClicked) {
        return;
    }
    if (id == 1) {
        Ok();
    } else if (id == 2) {
        Cancel();
    }
}

void TDialog::BindScroll(int id, std::function<void(ScrollCode)> handler)
{
    // A second binding for the same id replaces the first.
    scrollHandlers_[id] = std::move(handler);
}

void TDialog::dispatchScroll(int id, ScrollCode code)
{
    auto it = scrollHandlers_.find(id);
    if (it != scrollHandlers_.end()) {
        // Runs a copy, so the handler may rebind its own id without destroying the function being
        // executed.
        auto handler = it->second;
        handler(code);
    }
}

} // namespace stochord
