#pragma once

#include "platform/TWindow.h"
#include "resources/DialogTemplate.h"

#include <memory>
#include <vector>

#include <QDialog>

namespace stochord {

class TControl;
class DialogWidget;
enum class ScrollCode;

// A dialog built from a dialog template: every control of the template exists
// (hidden ones too) as a typed wrapper found by id. Run it modally with
// Execute(), which goes through the interaction driver.
//
// Closing rules: Ok() closes with 1 through CloseWindow(1); CloseWindow(int)
// closes only when CanClose() agrees; Cancel() closes with 2 without asking;
// Escape and the window's Close send command 2, which reaches Cancel() unless
// a handler is bound to 2 (also when the Cancel button is hidden).
class TDialog : public TWindow {
public:
    // Looks the template up with res::findDialogTemplate. A missing template
    // gives an empty dialog whose Execute() returns -1.
    TDialog(TWindow* parent, int resourceId);
    TDialog(TWindow* parent, const res::DialogTemplate& dialogTemplate);
    ~TDialog() override;

    // Runs the dialog modally; 1 OK, 2 Cancel (or whatever CloseWindow gave).
    int Execute();

    void SetupWindow() override {}
    bool CanClose() override { return true; }
    virtual void Ok();
    virtual void Cancel();
    // Result Cancel. A subclass that overrides this form should add
    // `using TDialog::CloseWindow;` to keep the other one in reach.
    void CloseWindow() override;
    void CloseWindow(int result);
    // Ends the modal run with `result` without consulting CanClose.
    void EndDialog(int result);

    int ResourceId() const { return resourceId_; }
    bool HasTemplate() const { return hasTemplate_; }
    QDialog* DialogWidget() const;

    // The first control with this id, or nullptr.
    TControl* FindControl(int id) const;
    // The first control with this id of type T (TEdit, TListBox...), or nullptr.
    template <class T> T* ControlAs(int id) const
    {
        for (const auto& control : controls_) {
            if (controlId(*control) == id) {
                if (auto* typed = dynamic_cast<T*>(control.get())) {
                    return typed;
                }
            }
        }
        return nullptr;
    }
    std::vector<TControl*> Controls() const;
    // Every control with this id (several statics may share one).
    std::vector<TControl*> FindControls(int id) const;

    // Receives the scroll actions of scroll bar `id`, after the bar has moved.
    void BindScroll(int id, std::function<void(ScrollCode)> handler);

    // --- for interaction drivers -----------------------------------------
    // Creates the window (once), runs SetupWindow and marks the run begun.
    // SetupWindow may already end the dialog.
    void BeginModal();
    bool IsEnded() const { return ended_; }
    int Result() const { return result_; }

protected:
    void DefaultCommand(int id, int code, std::intptr_t param) override;

private:
    friend class TControl;
    friend class TScrollBar;
    friend class DialogWidget;
    static int controlId(const TControl& control);
    // Builds the template's window and controls in the steps below.
    void build(const res::DialogTemplate& dialogTemplate);
    void placeWindow(const res::DialogTemplate& dialogTemplate);
    void createControls(const res::DialogTemplate& dialogTemplate);
    void giveMnemonicsToBuddies(const res::DialogTemplate& dialogTemplate);
    void stackBackgrounds();
    void dispatchScroll(int id, ScrollCode code);

    int resourceId_;
    bool hasTemplate_ = false;
    bool begun_ = false;
    bool ended_ = false;
    int result_ = -1;
    std::vector<std::unique_ptr<TControl>> controls_;
    std::map<int, std::function<void(ScrollCode)>> scrollHandlers_;
};

} // namespace stochord
