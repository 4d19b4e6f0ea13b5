/*
 * Plays the person in GUI tests: the Expect and Answer methods queue steps, and each Run method
 * for a dialog, message box or file dialog takes the front step, checks it against what was asked
 * and answers from it. Whatever was asked goes into record_, matched or not. A mismatch adds a
 * test failure and falls back to a cancel-like answer, so the code under test carries on instead
 * of waiting. Verify reports the steps left at the end.
 */
#include "tests/support/ScriptedDriver.h"

#include "platform/TDialog.h"

#include <gtest/gtest.h>

#include <QDialog>

#include <sstream>

namespace stochord::test {

namespace {

const char* kindName(InteractionKind kind)
{
    switch (kind) {
    case InteractionKind::Dialog:
        return "dialog";
    case InteractionKind::MessageBox:
        return "message box";
    case InteractionKind::FileDialog:
        return "file dialog";
    case InteractionKind::Help:
        return "help request";
    }
    // Reached just for a value outside the enumerators; it keeps the failure text printable.
    return "?";
}

void noteOwner(Interaction& interaction, TWindow* owner)
{
    interaction.owner = owner;
    interaction.hasOwner = owner != nullptr;
    // The caption is copied now, while the owner exists, so the record stays readable after that
    // window is gone.
    interaction.ownerCaption = owner != nullptr ? owner->GetCaption() : std::string();
}

} // namespace

ScriptedDriver::ScriptedDriver() = default;
ScriptedDriver::~ScriptedDriver() = default;

// Names a step in failure messages by what it matches on: a caption gives dialog "Setup", an id
// gives dialog 12, and a message box that accepts any text gives just its kind.
std::string ScriptedDriver::Step::describe() const
{
    std::ostringstream out;
    out << kindName(kind);
    if (kind == InteractionKind::Dialog) {
        if (caption) {
            out << " \"" << *caption << "\"";
        } else {
            out << " " << dialogId;
        }
    } else if (kind == InteractionKind::MessageBox && text) {
        out << " \"" << *text << "\"";
    } else if (kind == InteractionKind::FileDialog) {
        out << " " << fileDialogCaption(fileKind);
    }
    return out.str();
}

ScriptedDriver& ScriptedDriver::ExpectDialog(int resourceId, DialogAction action)
{
    Step step;
    step.kind = InteractionKind::Dialog;
    step.dialogId = resourceId;
    step.action = std::move(action);
    steps_.push_back(std::move(step));
    return *this;
}

ScriptedDriver& ScriptedDriver::ExpectDialogCaption(std::string caption, DialogAction action)
{
    Step step;
    step.kind = InteractionKind::Dialog;
    // dialogId stays at -1, and RunModal compares the caption instead of the id when one is set.
    step.caption = std::move(caption);
    step.action = std::move(action);
    steps_.push_back(std::move(step));
    return *this;
}

ScriptedDriver& ScriptedDriver::ExpectMessageBox(std::string text, MbResult answer)
{
    Step step;
    step.kind = InteractionKind::MessageBox;
    step.text = std::move(text);
    step.answer = answer;
    steps_.push_back(std::move(step));
    return *this;
}

ScriptedDriver& ScriptedDriver::AnswerMessageBox(MbResult answer)
{
    Step step;
    step.kind = InteractionKind::MessageBox;
    // With text left unset, RunMessageBox skips its text comparison.
    step.answer = answer;
    steps_.push_back(std::move(step));
    return *this;
}

ScriptedDriver& ScriptedDriver::ExpectFileDialog(FileDialogKind kind, std::optional<std::string> path,
                                                 std::optional<bool> check)
{
    Step step;
    step.kind = InteractionKind::FileDialog;
    step.fileKind = kind;
    step.path = std::move(path);
    step.check = check;
    steps_.push_back(std::move(step));
    return *this;
}

std::vector<Interaction> ScriptedDriver::Recorded(InteractionKind kind) const
{
    std::vector<Interaction> result;
    for (const auto& interaction : record_) {
        if (interaction.kind == kind) {
            result.push_back(interaction);
        }
    }
    return result;
}

void ScriptedDriver::Verify()
{
    for (const auto& step : steps_) {
        ADD_FAILURE() << "Scripted " << step.describe() << " never appeared";
    }
    // Cleared so that a second Verify does not report the same steps again.
    steps_.clear();
}

// Hands out the front step if its kind fits; `what` is used just for the failure text. A step of
// another kind stays queued, so one unexpected message box does not use up the dialog step behind
// which later steps wait. Callers check id, caption, text or file kind themselves, and by then the
// step is gone from the queue even if they reject it.
std::optional<ScriptedDriver::Step> ScriptedDriver::take(InteractionKind kind, const std::string& what)
{
    if (steps_.empty()) {
        ADD_FAILURE() << "Unexpected " << what << ": the script has no step left";
        return std::nullopt;
    }
    if (steps_.front().kind != kind) {
        ADD_FAILURE() << "Unexpected " << what << ": the script expects " << steps_.front().describe();
        return std::nullopt;
    }
    Step step = std::move(steps_.front());
    steps_.pop_front();
    return step;
}

// Runs one dialog without a blocking event loop: the step's action drives it through a DialogProbe
// and is expected to have ended it on return. The step is taken before the action starts, so
// anything the dialog's handlers open finds its own step at the front and nests in a further call.
int ScriptedDriver::RunModal(TDialog& dialog)
{
    Interaction interaction;
    interaction.kind = InteractionKind::Dialog;
    noteOwner(interaction, dialog.Parent());
    interaction.dialogId = dialog.ResourceId();
    interaction.caption = dialog.GetCaption();
    // Recorded before the dialog runs, which puts it ahead of whatever it opens. An index is kept
    // rather than a reference, because those nested records can make the vector reallocate.
    const std::size_t index = record_.size();
    record_.push_back(interaction);

    std::ostringstream what;
    what << "dialog " << dialog.ResourceId() << " \"" << interaction.caption << "\"";
    auto step = take(InteractionKind::Dialog, what.str());
    // A scripted caption decides alone; otherwise the id must match unless it is -1. A step for
    // dialog 12 rejects dialog 15, while a step with -1 accepts both.
    if (step && ((step->caption && *step->caption != interaction.caption) ||
                 (!step->caption && step->dialogId != -1 && step->dialogId != dialog.ResourceId()))) {
        ADD_FAILURE() << "Unexpected " << what.str() << ": the script expects " << step->describe();
        step.reset();
    }
    if (!step) {
        record_[index].result = 2;
        return 2; // never set up: as if the person cancelled at once
    }

    dialog.BeginModal();
    // The dialog can already be ended after BeginModal; then it is not shown and the action does
    // not run, though its step is used up.
    if (!dialog.IsEnded()) {
        // Modal as a real run would be, so the windows beneath take no input.
        dialog.DialogWidget()->setWindowModality(Qt::ApplicationModal);
        dialog.DialogWidget()->show();
        DialogProbe probe(dialog);
        if (step->action) {
            step->action(probe);
        }
        // Ending it here lets RunModal return with a result even when the action failed to find
        // its button, since DialogProbe does nothing in that case.
        if (!dialog.IsEnded()) {
            ADD_FAILURE() << "Dialog " << dialog.ResourceId() << " \"" << dialog.GetCaption()
                          << "\" is still open after its script step; closing it with Cancel";
            dialog.EndDialog(2);
        }
        dialog.DialogWidget()->hide();
    }
    // Filled in late, as the result exists just now; the caption recorded above remains the one
    // from the start.
    record_[index].result = dialog.Result();
    return dialog.Result();
}

MbResult ScriptedDriver::RunMessageBox(const MessageBoxRequest& request)
{
    Interaction interaction;
    interaction.kind = InteractionKind::MessageBox;
    noteOwner(interaction, request.owner);
    interaction.text = request.text;
    interaction.caption = request.caption;
    interaction.icon = request.icon;
    interaction.buttons = request.buttons;

    auto step =
        take(InteractionKind::MessageBox, "message box \"" + request.text + "\" (" + request.caption + ")");
    if (step && step->text && *step->text != request.text) {
        ADD_FAILURE() << "Unexpected message box \"" << request.text << "\" (" << request.caption
                      << "): the script expects \"" << *step->text << "\"";
        step.reset();
    }
    // Fallback when no step fits: the least committing button the box has, so Ok for a plain box,
    // No for yes/no and Cancel otherwise.
    MbResult answer = request.buttons == MbButtons::Ok      ? MbResult::Ok
                      : request.buttons == MbButtons::YesNo ? MbResult::No
                                                            : MbResult::Cancel;
    if (step) {
        // The scripted answer must be a button of this box: Ok needs an Ok box, Cancel needs
        // YesNoCancel, and Yes or No needs anything but Ok. Scripting Yes for an Ok box therefore
        // fails the test and returns the fallback Ok.
        const bool fits = step->answer == MbResult::Ok       ? request.buttons == MbButtons::Ok
                          : step->answer == MbResult::Cancel ? request.buttons == MbButtons::YesNoCancel
                                                             : request.buttons != MbButtons::Ok;
        if (fits) {
            answer = step->answer;
        } else {
            ADD_FAILURE() << "Message box \"" << request.text << "\" has no button for the scripted answer";
        }
    }
    interaction.result = static_cast<int>(answer);
    record_.push_back(interaction);
    return answer;
}

bool ScriptedDriver::RunFileDialog(const FileDialogRequest& request, std::string& path)
{
    Interaction interaction;
    interaction.kind = InteractionKind::FileDialog;
    noteOwner(interaction, request.owner);
    interaction.fileKind = request.kind;
    interaction.caption = fileDialogCaption(request);
    interaction.pattern = request.pattern;
    interaction.types = request.types;
    interaction.directory = request.directory;

    auto step = take(InteractionKind::FileDialog, "file dialog " + interaction.caption);
    if (step && step->fileKind != request.kind) {
        ADD_FAILURE() << "Unexpected file dialog " << interaction.caption << ": the script expects "
                      << step->describe();
        step.reset();
    }
    interaction.suggestedName = request.suggestedName;
    // Cancel results both from a step without a path and from having no usable step; then the
    // caller's `path` and check box are left untouched.
    const bool ok = step && step->path.has_value();
    if (ok) {
        path = *step->path;
        interaction.path = path;
        if (request.check != nullptr && step->check)
            request.check->checked = *step->check;
    }
    // Copied after the scripted state was applied, so the record shows the check box as the caller
    // will find it.
    if (request.check != nullptr)
        interaction.check = *request.check;
    interaction.result = ok ? 1 : 2;
    record_.push_back(interaction);
    return ok;
}

bool ScriptedDriver::RunHelp(const HelpRequest& request)
{
    Interaction interaction;
    interaction.kind = InteractionKind::Help;
    noteOwner(interaction, request.owner);
    interaction.helpCommand = request.command;
    interaction.helpFile = request.file;
    interaction.helpNumber = request.number;
    // Quit succeeds even while help is set as unavailable; other commands follow helpAvailable_,
    // which starts out false.
    interaction.helpAnswer = helpAvailable_ || request.command == HelpCommand::Quit;
    record_.push_back(interaction);
    return interaction.helpAnswer;
}

ScriptedDriver::DialogAction ScriptedDriver::pressOk()
{
    // Control 1 is clicked as a person would, so the dialog's own handler decides whether it
    // closes; if it stays open, RunModal fails the test and cancels it.
    return [](DialogProbe& probe) { probe.Click(1); };
}

ScriptedDriver::DialogAction ScriptedDriver::pressCancel()
{
    return [](DialogProbe& probe) { probe.Click(2); };
}

ScriptedDriver::DialogAction ScriptedDriver::pressEscape()
{
    return [](DialogProbe& probe) { probe.PressKey(Qt::Key_Escape); };
}

} // namespace stochord::test
