#pragma once

#include "resources/DialogTemplate.h"

#include <QPointer>
#include <QWidget>

#include <string>
#include <string_view>

namespace stochord {

class TDialog;

// A control of a dialog, made by TDialog from its template. Subclasses add
// what each kind offers; find them with TDialog::ControlAs<T>(id).
class TControl {
public:
    TControl(TDialog& dialog, const res::ControlTemplate& control, QWidget* widget);
    virtual ~TControl();
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    int Id() const { return id_; }
    res::ControlKind Kind() const { return kind_; }
    TDialog& Dialog() const { return dialog_; }
    QWidget* Widget() const { return widget_; }

    // The caption of buttons, boxes and texts; the text of edits and combos.
    virtual std::string GetText() const;
    virtual void SetText(std::string_view text);

    void Show(bool visible);
    bool IsVisible() const; // as the template or Show() left it, even before the dialog shows
    void Enable(bool enabled);
    bool IsEnabled() const;
    void SetFocus();

protected:
    TControl(TDialog& dialog, int id, res::ControlKind kind, QWidget* widget);
    // Sends the control's notification to its dialog as command (id, code).
    void Notify(int code) const;

private:
    TDialog& dialog_;
    int id_;
    res::ControlKind kind_;
    QPointer<QWidget> widget_;
};

} // namespace stochord
