#pragma once

#include "platform/TDialog.h"
#include "platform/TScrollBar.h"

#include <Qt>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace stochord::test {

// Reaches into a running dialog as a person would. Every action fails the
// test (ADD_FAILURE) when its control is missing, hidden, disabled or of the
// wrong kind, and then does nothing.
class DialogProbe {
public:
    explicit DialogProbe(TDialog& dialog) : dialog_(dialog) {}

    TDialog& Dialog() const { return dialog_; }
    int ResourceId() const { return dialog_.ResourceId(); }
    std::string Caption() const { return dialog_.GetCaption(); }
    bool IsOpen() const { return !dialog_.IsEnded(); }

    // --- a person's input --------------------------------------------------
    // Replaces the text of an edit field (or a combo's edit part) by typing it,
    // so the text limit applies.
    void Type(int id, std::string_view text);
    // Picks entry `index` of a list box or drop-down (selection-change notice).
    void Select(int id, int index);
    void DoubleClick(int id, int index);
    // Clicks a push button, check box or radio button.
    void Click(int id);
    // One scroll action; ThumbTrack/ThumbPosition take `thumb`.
    void Scroll(int id, ScrollCode code, int thumb = 0);
    // Drags the thumb to `position` and lets it go.
    void DragThumb(int id, int position);
    // A key on the focused control (or the dialog).
    void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The window's Close (system menu or window manager).
    void Close();

    // --- looking -------------------------------------------------------
    std::string Text(int id) const;
    int Check(int id) const;
    int Position(int id) const;
    int Selected(int id) const;
    bool IsVisible(int id) const;
    bool IsEnabled(int id) const;
    template <class T> T* Control(int id) const;

    // Lets queued events (posted messages) run until the dialog has ended or
    // `limit` has passed. True when it ended.
    bool WaitUntilClosed(std::chrono::milliseconds limit = std::chrono::seconds(20));
    void ProcessEvents();

    // Writes the dialog as it looks now to <build>/screenshots/<name>.png.
    std::filesystem::path Screenshot(std::string_view name) const;

private:
    TControl* usable(int id, const char* action) const;
    TDialog& dialog_;
};

// Writes any widget to <build>/screenshots/<name>.png; empty path on failure.
std::filesystem::path screenshot(QWidget& widget, std::string_view name);

template <class T> T* DialogProbe::Control(int id) const
{
    return dialog_.ControlAs<T>(id);
}

} // namespace stochord::test
