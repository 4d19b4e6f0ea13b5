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

} // namespace stochord
