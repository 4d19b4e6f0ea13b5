#pragma once

#include "platform/InteractionDriver.h"

#include <memory>

class QFileDialog;

namespace stochord {

// Shows dialogs, message boxes and file dialogs to a person and hands help
// requests to the installed help engine.
class RealDriver : public InteractionDriver {
public:
    int RunModal(TDialog& dialog) override;
    MbResult RunMessageBox(const MessageBoxRequest& request) override;
    bool RunFileDialog(const FileDialogRequest& request, std::string& path) override;
    bool RunHelp(const HelpRequest& request) override;

    // The file dialog RunFileDialog shows, ready to run.
    static std::unique_ptr<QFileDialog> makeFileDialog(const FileDialogRequest& request);
};

} // namespace stochord
