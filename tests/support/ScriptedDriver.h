#pragma once

#include "platform/InteractionDriver.h"
#include "tests/support/DialogProbe.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace stochord::test {

enum class InteractionKind { Dialog, MessageBox, FileDialog, Help };

// One thing that was shown (or asked), as the scripted driver saw it.
struct Interaction {
    InteractionKind kind = InteractionKind::Dialog;
    bool hasOwner = false;
    TWindow* owner = nullptr; // for comparing only; it may be gone
    std::string ownerCaption;
    // Dialog
    int dialogId = 0;
    std::string caption; // dialog or message-box caption (dialog: at its start)
    int result = 0;      // dialog result, MbResult, or 1/2 for a file dialog
    // Message box
    std::string text;
    MbIcon icon = MbIcon::None;
    MbButtons buttons = MbButtons::Ok;
    // File dialog
    FileDialogKind fileKind = FileDialogKind::Open;
    std::string pattern;
    std::string directory; // where the dialog starts; empty = the current directory
    std::string path;      // the path handed back
    std::vector<FileDialogType> types;
    std::string suggestedName;
    std::optional<FileDialogCheck> check; // as the dialog ended
    // Help
    HelpCommand helpCommand = HelpCommand::ShowIndex;
    std::string helpFile;
    int helpNumber = 0;
    bool helpAnswer = false;
};

// Answers everything that waits for a person from a script, in the order the
// interactions start: a dialog's step comes before the steps of anything its
// handlers open. Anything unexpected, and any step left over at Verify(),
// fails the test. Help requests take no steps: they are recorded and answered
// with HelpAvailable().
class ScriptedDriver : public InteractionDriver {
public:
    using DialogAction = std::function<void(DialogProbe&)>;

    ScriptedDriver();
    ~ScriptedDriver() override;

    // A modal dialog of resource `resourceId` (-1: any). The action runs while
    // the dialog is open and must end it (press OK, Cancel, Escape...).
    ScriptedDriver& ExpectDialog(int resourceId, DialogAction action);
    // The same, recognising the dialog by its caption at the start.
    ScriptedDriver& ExpectDialogCaption(std::string caption, DialogAction action);
    // A message box with exactly this text, answered with `answer`.
    ScriptedDriver& ExpectMessageBox(std::string text, MbResult answer = MbResult::Ok);
    // A message box with any text.
    ScriptedDriver& AnswerMessageBox(MbResult answer);
    // A file dialog of `kind` that ends with OK and `path`, or Cancel when
    // `path` is std::nullopt.
    // With `check`, its check box ends in that state.
    ScriptedDriver& ExpectFileDialog(FileDialogKind kind, std::optional<std::string> path,
                                     std::optional<bool> check = std::nullopt);

    void SetHelpAvailable(bool available) { helpAvailable_ = available; }

    const std::vector<Interaction>& Record() const { return record_; }
    std::vector<Interaction> Recorded(InteractionKind kind) const;
    std::size_t StepsLeft() const { return steps_.size(); }
    // Fails the test for every step not used; then forgets them.
    void Verify();
    void ForgetRecord() { record_.clear(); }

    int RunModal(TDialog& dialog) override;
    MbResult RunMessageBox(const MessageBoxRequest& request) override;
    bool RunFileDialog(const FileDialogRequest& request, std::string& path) override;
    bool RunHelp(const HelpRequest& request) override;

    // Canned actions.
    static DialogAction pressOk();
    static DialogAction pressCancel();
    static DialogAction pressEscape();

private:
    struct Step {
        InteractionKind kind;
        int dialogId = -1;
        std::optional<std::string> caption;
        std::optional<std::string> text;
        DialogAction action;
        MbResult answer = MbResult::Ok;
        FileDialogKind fileKind = FileDialogKind::Open;
        std::optional<std::string> path;
        std::optional<bool> check;
        std::string describe() const;
    };
    std::optional<Step> take(InteractionKind kind, const std::string& what);

    std::deque<Step> steps_;
    std::vector<Interaction> record_;
    bool helpAvailable_ = false;
};

} // namespace stochord::test
