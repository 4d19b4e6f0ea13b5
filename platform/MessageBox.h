#pragma once

#include <string>
#include <string_view>

namespace stochord {

class TWindow;

enum class MbIcon { None, Stop, Exclamation, Question, Information };

enum class MbButtons { Ok, YesNo, YesNoCancel };

// The button a person chose. The numbers are those a dialog result uses, so
// Ok and Cancel compare equal to the OK (1) and Cancel (2) control ids.
enum class MbResult { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

struct MessageBoxRequest {
    TWindow* owner = nullptr; // may be none
    std::string text;
    std::string caption;
    MbIcon icon = MbIcon::None;
    MbButtons buttons = MbButtons::Ok;
};

// Shows a message box through the interaction driver and returns the choice.
MbResult MessageBox(TWindow* owner, std::string_view text, std::string_view caption, MbIcon icon,
                    MbButtons buttons = MbButtons::Ok);

// The caption of every failure the program reports.
inline constexpr std::string_view kErrorCaption = "Error!";

// The one way a failure reaches the user: a box captioned "Error!" with one
// OK button. `text` says what failed, and, where it is not plain, what
// happens next; `owner` may be none.
void ReportError(TWindow* owner, std::string_view text, MbIcon icon = MbIcon::Exclamation);

} // namespace stochord
