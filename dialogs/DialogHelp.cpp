/*
 * Both calls hand the same help file to the help engine on the dialog's behalf, and only a failed
 * topic request is reported to the user.
 */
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
        ReportError(&dialog, kHelpFileNotFound);
    }
}

void ReleaseHelpFile(TWindow& dialog)
{
    RequestHelp(&dialog, kHelpFile, HelpCommand::Quit);
}

} // namespace stochord
