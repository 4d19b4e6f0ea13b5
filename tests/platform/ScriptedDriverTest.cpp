/*
 * Checks both ways the platform's dialogs are driven. The scripted tests queue the expected steps
 * on the fixture's driver, call MessageBox, RunFileDialog, RequestHelp or Execute, and then
 * compare the answers and what the driver recorded. The RealFileDialog tests build the Qt file
 * dialog without running it modally, let the event loop turn where the folder must be listed
 * first, and then look at its widgets or its result. A table between the two groups covers the
 * matching of file names against patterns.
 */
#include "platform/FileDialog.h"
#include "platform/HelpEngine.h"
#include "platform/MessageBox.h"
#include "platform/TDialog.h"
#include "tests/platform/TestTemplates.h"
#include "tests/support/GuiTest.h"

#include "platform/RealDriver.h"

#include <gtest/gtest-spi.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListView>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace stochord;
using stochord::test::DialogProbe;
using stochord::test::InteractionKind;
using stochord::test::ScriptedDriver;

namespace {

// Brings in the driver that the scripted tests use. The RealFileDialog tests are plain TESTs, as
// they call RealDriver directly and need no script.
class ScriptedDriverTest : public test::GuiTest {};

} // namespace

TEST_F(ScriptedDriverTest, MessageBoxes_AreAnsweredInOrder_AndRecordedWithEverythingShown)
{
    TDialog owner(nullptr, test::innerDialog());
    // Steps are used up in the order they are queued: Yes goes to the first box, whose text must
    // fit. The second step names no text, so Cancel answers the box that comes next.
    driver.ExpectMessageBox("Are you sure?", MbResult::Yes).AnswerMessageBox(MbResult::Cancel);

    const MbResult first =
        MessageBox(&owner, "Are you sure?", "Delete Track", MbIcon::Question, MbButtons::YesNo);
    const MbResult second =
        MessageBox(nullptr, "Use it?", "Add Track", MbIcon::Question, MbButtons::YesNoCancel);

    EXPECT_EQ(first, MbResult::Yes);
    EXPECT_EQ(second, MbResult::Cancel);
    const auto boxes = driver.Recorded(InteractionKind::MessageBox);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "Delete Track");
    EXPECT_EQ(boxes[0].icon, MbIcon::Question);
    EXPECT_EQ(boxes[0].buttons, MbButtons::YesNo);
    EXPECT_TRUE(boxes[0].hasOwner);
    EXPECT_EQ(boxes[0].owner, &owner);
    EXPECT_EQ(boxes[0].ownerCaption, "Inner");
    EXPECT_FALSE(boxes[1].hasOwner);
    // The record keeps the answer as an int because the same field also holds the result of a file
    // dialog, such as the 2 for a cancelled one further down.
    EXPECT_EQ(boxes[1].result, static_cast<int>(MbResult::Cancel));
}

TEST_F(ScriptedDriverTest, UnexpectedInteractions_FailTheTest_AndAreAnsweredAsCancelled)
{
    TDialog dialog(nullptr, test::innerDialog());
    // The starting values Yes and 0 differ from the No and 2 checked at the end, so those can only
    // come from the calls.
    MbResult answer = MbResult::Yes;
    int result = 0;

    // EXPECT_NONFATAL_FAILURE catches the failure that the statement raises and passes only if its
    // message contains the given text. That is how a test can show that the driver fails a test
    // without failing itself.
    EXPECT_NONFATAL_FAILURE(answer =
                                MessageBox(nullptr, "Surprise", "Error!", MbIcon::Stop, MbButtons::YesNo),
                            "Unexpected message box \"Surprise\"");
    EXPECT_NONFATAL_FAILURE(result = dialog.Execute(), "Unexpected dialog 501");

    // A box with Yes and No has no Cancel to answer with, so a cancelled one gives No. For the
    // dialog it is 2, the number of the template's Cancel button.
    EXPECT_EQ(answer, MbResult::No);
    EXPECT_EQ(result, 2);
}

TEST_F(ScriptedDriverTest, StepOfTheWrongKindOrText_FailsTheTest)
{
    driver.ExpectMessageBox("Expected text");
    EXPECT_NONFATAL_FAILURE(MessageBox(nullptr, "Other text", "Error!", MbIcon::Stop),
                            "expects \"Expected text\"");

    // innerDialog() is number 501, so a step for 400 cannot fit it. A step that does not fit is
    // used up all the same: the message box step above is gone by now, and the third call meets
    // the file dialog step, not this one.
    driver.ExpectDialog(400, ScriptedDriver::pressOk());
    TDialog dialog(nullptr, test::innerDialog());
    EXPECT_NONFATAL_FAILURE(dialog.Execute(), "expects dialog 400");

    driver.ExpectFileDialog(FileDialogKind::Open, "/tmp/a.skd");
    std::string path = "*.SKD";
    EXPECT_NONFATAL_FAILURE(RunFileDialog(nullptr, FileDialogKind::SaveAs, path),
                            "expects file dialog File Open");
    EXPECT_EQ(path, "*.SKD");
}

TEST_F(ScriptedDriverTest, LeftOverStep_AndADialogLeftOpen_FailTheTest)
{
    driver.ExpectMessageBox("Never shown");
    // The reported step must also leave the script. If it stayed, the dialog step queued next
    // would stand behind it and Execute() would meet a message box step instead.
    EXPECT_NONFATAL_FAILURE(driver.Verify(), "Scripted message box \"Never shown\" never appeared");

    // This step presses nothing, so the dialog is still open when it returns. The driver reports
    // that and ends the dialog with 2, so Execute() comes back instead of waiting for input.
    driver.ExpectDialog(501, [](DialogProbe&) {});
    TDialog dialog(nullptr, test::innerDialog());
    int result = 0;
    EXPECT_NONFATAL_FAILURE(result = dialog.Execute(), "is still open after its script step");
    EXPECT_EQ(result, 2);
}

TEST_F(ScriptedDriverTest, FileDialog_HandsBackThePath_OrLeavesTheBufferOnCancel)
{
    driver.ExpectFileDialog(FileDialogKind::SaveAs, std::string("/music/song.mid"))
        .ExpectFileDialog(FileDialogKind::Open, std::nullopt);
    TDialog owner(nullptr, test::innerDialog());
    // The string works both ways: it brings the pattern in, which the driver records, and takes
    // the chosen path out. After a cancel it still holds the pattern.
    std::string saveAs = "*.MID";
    std::string open = "*.SKD";

    EXPECT_TRUE(RunFileDialog(&owner, FileDialogKind::SaveAs, saveAs));
    EXPECT_FALSE(RunFileDialog(&owner, FileDialogKind::Open, open));

    EXPECT_EQ(saveAs, "/music/song.mid");
    EXPECT_EQ(open, "*.SKD");
    const auto dialogs = driver.Recorded(InteractionKind::FileDialog);
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0].caption, "File Save As");
    EXPECT_EQ(dialogs[0].pattern, "*.MID");
    EXPECT_EQ(dialogs[1].caption, "File Open");
    EXPECT_EQ(dialogs[1].result, 2);
}

TEST_F(ScriptedDriverTest, HelpRequests_TakeNoSteps_AndAreAnsweredByTheHelpSetting)
{
    // No step is queued for these calls, and none of them fails the test. While help is
    // unavailable SetIndex gets false but Quit still gets true; the refused request is recorded
    // like the others, which makes three.
    EXPECT_FALSE(RequestHelp(nullptr, "stochord.hlp", HelpCommand::SetIndex, 868));
    EXPECT_TRUE(RequestHelp(nullptr, "stochord.hlp", HelpCommand::Quit));
    driver.SetHelpAvailable(true);
    EXPECT_TRUE(RequestHelp(nullptr, "stochord.hlp", HelpCommand::ShowTopic, 866));

    const auto requests = driver.Recorded(InteractionKind::Help);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].helpCommand, HelpCommand::SetIndex);
    EXPECT_EQ(requests[0].helpNumber, 868);
    EXPECT_EQ(requests[2].helpFile, "stochord.hlp");
    EXPECT_EQ(requests[2].helpNumber, 866);
}

TEST(FilePattern, MatchesIgnoringCase)
{
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    // A pattern has to cover the whole name, so "song.skd.bak" fails "*.SKD", and "skd" fails for
    // want of the dot. "*.*" takes "README" although it has no dot. SONG?.MID takes song1.mid but
    // not song12.mid, since ? does not stretch over two characters. With patterns joined by a
    // semicolon, one that fits is enough.
    const Case cases[] = {
        {"song.skd", "*.SKD", true},        {"SONG.SKD", "*.SKD", true},    {"Song.Skd", "*.skd", true},
        {"song.skd.bak", "*.SKD", false},   {"song.sk", "*.SKD", false},    {"skd", "*.SKD", false},
        {"a.mid", "*.MID", true},           {"README", "*.*", true},        {"song1.mid", "SONG?.MID", true},
        {"song12.mid", "SONG?.MID", false}, {"x.mid", "*.SKD;*.MID", true}, {"x.txt", "*.SKD; *.MID", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matchesFilePattern(c.name, c.pattern), c.matches) << c.name << " / " << c.pattern;
    }
}

TEST(RealFileDialog, ShowsSongFilesWhateverTheCaseOfTheirNames)
{
    // given: song files in three spellings and one other file, in a folder of
    // its own under a parent of its own (the dialog watches the parent too, and
    // other processes' changes there have made it lose the folder)
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid()) << temporary.errorString().toStdString();
    const std::filesystem::path folder = std::filesystem::path(temporary.path().toStdString()) / "songs";
    std::filesystem::create_directory(folder);
    for (const char* name : {"song.skd", "LOUD.SKD", "Mixed.Skd", "notes.txt"}) {
        // The temporary stream closes at the end of the statement, so each file is complete before
        // the dialog lists the folder.
        std::ofstream(folder / name) << "x";
    }
    FileDialogRequest request;
    request.kind = FileDialogKind::Open;
    request.pattern = "*.SKD";
    request.directory = folder.string();

    // when: the model has listed the folder itself; it also lists the working
    // directory it starts in, and either may be done first
    auto dialog = RealDriver::makeFileDialog(request);
    auto* model = dialog->findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    // Connected before show(), so that a listing finished early is not missed.
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    dialog->show();
    // Both sides are compared as canonical paths, because a temporary folder reached through a
    // symbolic link can be spelled in two ways.
    const QString wanted = QFileInfo(QString::fromStdString(folder.string())).canonicalFilePath();
    auto folderLoaded = [&] {
        return std::any_of(loaded.begin(), loaded.end(), [&](const QList<QVariant>& arguments) {
            return QFileInfo(arguments.value(0).toString()).canonicalFilePath() == wanted;
        });
    };
    // The limit only keeps a broken run from hanging.
    QDeadlineTimer limit(60000);
    while (!folderLoaded() && !limit.hasExpired()) {
        // wait() returns at the next signal or after 100 ms. The loop then looks through all the
        // signals so far, so one for another directory does not end the waiting.
        loaded.wait(100);
    }
    ASSERT_TRUE(folderLoaded());
    auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    ASSERT_NE(view, nullptr);

    // then
    std::vector<std::string> shown;
    const QModelIndex root = view->rootIndex();
    // The rows are read below this root; if it were another folder, the list checked at the end
    // would say nothing about the filter.
    ASSERT_EQ(QFileInfo(model->filePath(root)).canonicalFilePath(), wanted);
    for (int row = 0; row < view->model()->rowCount(root); ++row) {
        const QModelIndex index = view->model()->index(row, 0, root);
        // Counts just the rows that can be chosen. A file outside the pattern may be left out or
        // shown disabled, and notes.txt is skipped either way.
        if ((view->model()->flags(index) & Qt::ItemIsEnabled) != 0) {
            shown.push_back(index.data().toString().toStdString());
        }
    }
    // Sorted by character code, capitals first, so the result does not depend on the order in
    // which the view lists the files.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"LOUD.SKD", "Mixed.Skd", "song.skd"}));
    EXPECT_EQ(dialog->windowTitle(), "File Open");
}

TEST(RealFileDialog, ShowsTheDetailsColumnsWholeAndTakesTheCaptionItIsGiven)
{
    // given: a folder with a file of a long name
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid()) << temporary.errorString().toStdString();
    const std::filesystem::path folder = std::filesystem::path(temporary.path().toStdString()) / "pictures";
    std::filesystem::create_directory(folder);
    std::ofstream(folder / "a-rather-long-name-for-a-picture-of-the-take.png") << std::string(123456, 'x');
    FileDialogRequest request;
    request.kind = FileDialogKind::SaveAs;
    request.pattern = "*.PNG;*.SVG";
    request.directory = folder.string();
    request.caption = "Save Picture";
    // and a dialog before it that was left with narrow columns, which the
    // file dialog keeps in the person's settings and brings back (the
    // settings of the test mode, not the person's own)
    QStandardPaths::setTestModeEnabled(true);
    {
        // The inner scope destroys this dialog before the next one is made, so its widths are
        // stored by the time they are read back.
        auto before = RealDriver::makeFileDialog(request);
        before->show();
        auto* details = before->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(details, nullptr);
        // A section that sizes itself to its contents ignores resizeSection(), so the mode has to
        // change before the narrow widths can take hold.
        details->header()->setSectionResizeMode(QHeaderView::Interactive);
        for (int column = 1; column < details->header()->count(); ++column) {
            details->header()->resizeSection(column, 12);
        }
    }

    // when
    auto dialog = RealDriver::makeFileDialog(request);
    auto* model = dialog->findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    dialog->show();
    const QString wanted = QFileInfo(QString::fromStdString(folder.string())).canonicalFilePath();
    QDeadlineTimer limit(60000);
    const auto folderLoaded = [&] {
        return std::any_of(loaded.begin(), loaded.end(), [&](const QList<QVariant>& arguments) {
            return QFileInfo(arguments.value(0).toString()).canonicalFilePath() == wanted;
        });
    };
    while (!folderLoaded() && !limit.hasExpired()) {
        loaded.wait(100);
    }
    ASSERT_TRUE(folderLoaded());
    // Delivers the events still queued after the load, so that pending layout work is done before
    // the widths are measured.
    QApplication::processEvents();

    // then: its caption, the details list, every column at least as wide as
    // its heading and its texts
    EXPECT_EQ(dialog->windowTitle(), "Save Picture");
    EXPECT_EQ(dialog->viewMode(), QFileDialog::Detail);
    auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(details, nullptr);
    // The file dialog holds a list view and a tree view and shows one at a time, so finding the
    // tree is not enough: widths in a hidden one would prove nothing.
    ASSERT_TRUE(details->isVisible());
    QHeaderView* header = details->header();
    // Starts at 1, so column 0 with the long file name is not measured here; it counts only
    // towards the total width checked after the loop.
    for (int column = 1; column < header->count(); ++column) {
        if (header->isSectionHidden(column)) {
            continue;
        }
        SCOPED_TRACE(header->model()->headerData(column, Qt::Horizontal).toString().toStdString());
        const QString heading = header->model()->headerData(column, Qt::Horizontal).toString();
        int widest = header->fontMetrics().horizontalAdvance(heading);
        const QModelIndex root = details->rootIndex();
        for (int row = 0; row < details->model()->rowCount(root); ++row) {
            const QString text = details->model()->index(row, column, root).data().toString();
            widest = std::max(widest, details->fontMetrics().horizontalAdvance(text));
        }
        // Strictly wider, because a section draws its text with margins: at exactly the width of
        // the text, the end would be cut off.
        EXPECT_GT(header->sectionSize(column), widest);
    }
    EXPECT_LE(header->length(), details->viewport()->width()) << "no column runs off the list";
    test::screenshot(*dialog, "file-dialog-save-picture");
}

TEST(RealFileDialog, OpenAcceptsANameThatDoesNotExist)
{
    // given: an empty folder, and File Open in it
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid()) << temporary.errorString().toStdString();
    FileDialogRequest request;
    request.kind = FileDialogKind::Open;
    request.pattern = "*.SKD";
    request.directory = temporary.path().toStdString();
    auto dialog = RealDriver::makeFileDialog(request);
    dialog->show();

    // when: a name without its extension is typed and accepted; a refusal would
    // open a modal box, closed here so a broken run fails instead of hanging
    dialog->selectFile(QStringLiteral("SONG"));
    // The dialog is the timer's context object, so the timer goes with it and the captured
    // reference is not used afterwards. If a modal box opens inside accept(), its own event loop
    // lets the timer fire there.
    QTimer::singleShot(2000, dialog.get(), [&dialog] {
        if (QWidget* box = QApplication::activeModalWidget(); box != nullptr && box != dialog.get()) {
            box->close();
        }
    });
    // QFileDialog::accept() is protected, so it is called by name. On the same thread the call is
    // direct, and the result can be read right after it.
    QMetaObject::invokeMethod(dialog.get(), "accept");

    // then
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    ASSERT_EQ(dialog->selectedFiles().size(), 1);
    // The name comes back as typed, with no .SKD added from the pattern.
    EXPECT_EQ(QFileInfo(dialog->selectedFiles().front()).fileName(), QStringLiteral("SONG"));
}
