#include "dialogs/DialogHelp.h"

#include "platform/HelpEngine.h"
#include "platform/MessageBox.h"

namespace stochord {

namespace {
constexpr const char* kHelpFile = "stochord.hlp";
} // namespace

void ShowHelpTopic(TWindow& dialog, int topic)
{
    if (!RequestHelp(&dialog, kHelpFile, HelpCommand::ShowTopic, topic)) {
        MessageBox(&dialog, "Help File Not Found", "Error!", MbIcon::Exclamation);
    }
}

void ReleaseHelpFile(TWindow& dialog)
{
    RequestHelp(&dialog, kHelpFile, HelpCommand::Quit);
}

} // namespace stochord
