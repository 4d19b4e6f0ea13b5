/*
 * Shows the program's modal requests to a person and turns Qt's answers into the program's own
 * values. Message boxes and file dialogs are built for one call and destroyed when it returns,
 * while RunModal runs a TDialog that the caller already has. RunFileDialog depends on
 * makeFileDialog for its set-up: afterwards it finds the check box by object name and the chosen
 * type by the position of its filter, so names and order must agree in both. A request without an
 * owner gives a window without a parent.
 */
#include "platform/RealDriver.h"

#include "platform/FileDialog.h"
#include "platform/Look.h"
#include "platform/TDialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QScreen>
#include <QTreeView>

#include <algorithm>

namespace stochord {

namespace {

QWidget* ownerWidget(TWindow* owner)
{
    return owner != nullptr ? owner->Widget() : nullptr;
}

// There is no default case: None, or a value outside the enum, leaves the switch and gives a box
// without an icon.
QMessageBox::Icon qtIcon(MbIcon icon)
{
    switch (icon) {
    case MbIcon::Stop:
        return QMessageBox::Critical;
    case MbIcon::Exclamation:
        return QMessageBox::Warning;
    case MbIcon::Question:
        return QMessageBox::Question;
    case MbIcon::Information:
        return QMessageBox::Information;
    case MbIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

int RealDriver::RunModal(TDialog& dialog)
{
    if (!dialog.HasTemplate()) {
        // A dialog without a template is never begun; the caller gets -1 instead of a control id.
        return -1;
    }
    dialog.BeginModal();
    // The dialog can already be ended once BeginModal returns; exec would then wait on a dialog
    // whose result is settled.
    if (!dialog.IsEnded()) {
        dialog.DialogWidget()->exec();
    }
    // The answer is the result the TDialog holds; what exec returns is ignored.
    return dialog.Result();
}

MbResult RealDriver::RunMessageBox(const MessageBoxRequest& request)
{
    QMessageBox box(qtIcon(request.icon), QString::fromStdString(request.caption),
                    QString::fromStdString(request.text), QMessageBox::NoButton, ownerWidget(request.owner));
    Look::applyTo(box);
    switch (request.buttons) {
    case MbButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        // Escape and the close button count as OK, the only answer this box has.
        box.setEscapeButton(QMessageBox::Ok);
        break;
    case MbButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // No escape button is named: Qt takes the only button with the No role, so Escape answers
        // No.
        break;
    case MbButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MbResult::Yes;
    case QMessageBox::No:
        return MbResult::No;
    case QMessageBox::Cancel:
        return MbResult::Cancel;
    default:
        // Ok has no case of its own and arrives here, as would a value not listed above; where the
        // box offers Cancel, that is the fallback.
        return request.buttons == MbButtons::YesNoCancel ? MbResult::Cancel : MbResult::Ok;
    }
}

namespace {

// The details list gives Size, Type and Date what their texts need and the
// name the rest, in a window wide enough for all four, where the screen
// has the room.
void showWholeColumns(QFileDialog& dialog)
{
    constexpr QSize kRoomy{760, 460};
    QSize size = kRoomy;
    if (const QScreen* screen = dialog.screen(); screen != nullptr) {
        // At most nine tenths of the free screen area: with 800 x 600 available the limit is 720 x
        // 540, so 760 x 460 becomes 720 x 460.
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    }
    // The minimum size hint has the last word, even over the screen limit, so that the dialog's
    // own fields fit.
    dialog.resize(size.expandedTo(dialog.minimumSizeHint()));
    dialog.setViewMode(QFileDialog::Detail);
    // Qt's own dialog names its details list "treeView"; if no such child is found, only the size
    // and view mode are set.
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView")); details != nullptr) {
        QHeaderView* header = details->header();
        // Otherwise the last column would also stretch and compete with the name column for the
        // spare width.
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        // Must follow the call for all sections, which would reset column 0 as well.
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        header->setMinimumSectionSize(header->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
    }
}

} // namespace

std::unique_ptr<QFileDialog> RealDriver::makeFileDialog(const FileDialogRequest& request)
{
    auto dialog = std::make_unique<QFileDialog>(ownerWidget(request.owner),
                                                QString::fromStdString(fileDialogCaption(request)));
    // Comes before the rest because the check box row and the column widths need Qt's own widgets
    // and layout, which a native dialog does not offer.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    // The dialog accepts an existing name when saving without asking, so any such question is left
    // to the caller.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    // Open takes a name that does not exist as well: the song-file rules turn SONG or
    // SONG.TXT into SONG.skd, and a missing file gets the program's own message.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setAcceptMode(request.kind == FileDialogKind::Open ? QFileDialog::AcceptOpen
                                                               : QFileDialog::AcceptSave);
    dialog->setDirectory(request.directory.empty() ? QDir::currentPath()
                                                   : QString::fromStdString(request.directory));
    // Named types win over the pattern. The filters are added in the order of request.types, which
    // lets RunFileDialog map the selected filter back to its type.
    if (!request.types.empty()) {
        QStringList filters;
        for (const FileDialogType& type : request.types) {
            filters << QStringLiteral("%1 (*.%2)")
                           .arg(QString::fromStdString(type.caption), QString::fromStdString(type.extension));
        }
        dialog->setNameFilters(filters);
    } else if (!request.pattern.empty()) {
        QString filter = QString::fromStdString(request.pattern);
        // Qt separates the patterns of one filter by spaces: "*.skd;*.txt" becomes "*.skd *.txt".
        filter.replace(QLatin1Char(';'), QLatin1Char(' '));
        dialog->setNameFilter(filter);
    }
    // Names on this file system differ by case; the pattern is meant to match regardless.
    dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);
    if (!request.suggestedName.empty())
        dialog->selectFile(QString::fromStdString(request.suggestedName));
    if (request.check != nullptr) {
        auto* box = new QCheckBox(QString::fromStdString(request.check->caption), dialog.get());
        box->setObjectName(QStringLiteral("fileDialogCheck"));
        box->setChecked(request.check->checked);
        // The dialog's own grid: a row of its own under the name and type fields.
        if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout()))
            grid->addWidget(box, grid->rowCount(), 0, 1, grid->columnCount());
    }
    // Applied after the check box is added, so that it is among the children that get the gray
    // face.
    Look::applyTo(*dialog);
    showWholeColumns(*dialog);
    return dialog;
}

bool RealDriver::RunFileDialog(const FileDialogRequest& request, std::string& path)
{
    auto dialog = makeFileDialog(request);
    // On cancel neither `path` nor the caller's check state is touched.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
        return false;
    }
    if (request.check != nullptr)
        if (const auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("fileDialogCheck")))
            request.check->checked = box->isChecked();
    QString chosen = dialog->selectedFiles().front();
    if (!request.types.empty()) {
        const auto hasExtension = [&chosen](const FileDialogType& type) {
            return chosen.endsWith(QLatin1Char('.') + QString::fromStdString(type.extension),
                                   Qt::CaseInsensitive);
        };
        // The extension of any offered type will do, in any case: with type skd, "tune.SKD" stays
        // as it is and "tune" becomes "tune.skd".
        if (std::none_of(request.types.begin(), request.types.end(), hasExtension)) {
            const auto filters = dialog->nameFilters();
            // indexOf gives -1 when the selected filter is not in the list; max turns that into 0,
            // the first type.
            const auto index = static_cast<std::size_t>(
                std::max<qsizetype>(0, filters.indexOf(dialog->selectedNameFilter())));
            if (index < request.types.size())
                chosen += QLatin1Char('.') + QString::fromStdString(request.types[index].extension);
        }
    }
    path = QDir::toNativeSeparators(chosen).toStdString();
    return true;
}

bool RealDriver::RunHelp(const HelpRequest& request)
{
    return helpEngine().Handle(request);
}

} // namespace stochord
