#pragma once

#include "platform/FileDialog.h"
#include "platform/HelpEngine.h"
#include "platform/MessageBox.h"

#include <string>

namespace stochord {

class TDialog;

// Everything that waits for a person goes through one driver: modal dialogs,
// message boxes, file dialogs and help requests. The real driver shows them to
// a person; tests install a scripted one that answers from a script.
class InteractionDriver {
public:
    virtual ~InteractionDriver() = default;

    // Runs `dialog` modally: TDialog::BeginModal, then waits until the dialog
    // has ended (TDialog::IsEnded) and returns TDialog::Result.
    virtual int RunModal(TDialog& dialog) = 0;
    virtual MbResult RunMessageBox(const MessageBoxRequest& request) = 0;
    // On true, `path` holds the full chosen path.
    virtual bool RunFileDialog(const FileDialogRequest& request, std::string& path) = 0;
    virtual bool RunHelp(const HelpRequest& request) = 0;
};

// The driver in force: the innermost ScopedPlatformServices' driver, or the
// real driver.
InteractionDriver& interactionDriver();

} // namespace stochord
