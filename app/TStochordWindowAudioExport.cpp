// File, Export Take as Audio: the take through the built-in
// synthesizer into a sound file, with a progress dialog for long takes.
#include "app/FileCommandMessages.h"
#include "app/ProgramSettings.h"
#include "app/SongView.h"
#include "app/TStochordWindow.h"
#include "app/TakeDrag.h"
#include "app/TakeNavigator.h"

#include "platform/BusyCursor.h"
#include "platform/FileDialog.h"
#include "platform/Look.h"
#include "platform/MessageBox.h"
#include "playback/OfferMidiExport.h"
#include "resources/CommandIds.h"
#include "take/TakeHistory.h"

#include <QElapsedTimer>
#include <QProgressDialog>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

namespace stochord {

namespace {

// Renders the current take's MIDI into a sound file chosen in a dialog. CmExportAudio uses the
// menu item's state as its precondition, so it first refreshes that through UpdateTakeCommands; it
// then builds the suggested name and folder, runs the dialog, stores the choices for next time and
// calls ExportTakeAudio. That method checks its conditions again, renders synchronously, and
// drives both the progress dialog and cancelling from the renderer's callback.
constexpr int kProgressSteps = 1000;
const std::string kNormalizeCaption = "Normalize to \u22121 dBFS";
// A take rendered quicker than this shows no progress dialog at all.
constexpr int kProgressDelayMs = 400;

FileDialogRequest audioFileRequest(TWindow* owner, const std::string& folder, std::string suggestedName,
                                   FileDialogCheck* normalize)
{
    FileDialogRequest request;
    request.owner = owner;
    request.kind = FileDialogKind::SaveAs;
    request.pattern = "*.WAV;*.FLAC;*.OGG";
    request.directory = folder;
    request.caption = std::string(kExportAudioCaption);
    request.types = {{"WAV sound", "wav"}, {"FLAC sound", "flac"}, {"Ogg Vorbis sound", "ogg"}};
    // The type of the suggested name is the one chosen at the start.
    const std::string extension = std::filesystem::path(suggestedName).extension().string();
    const auto same =
        std::find_if(request.types.begin(), request.types.end(),
                     [&](const FileDialogType& type) { return "." + type.extension == extension; });
    // Rotating moves the matching type to the front and keeps the order of the others: for "x.ogg"
    // the list becomes ogg, wav, flac. An extension that matches none leaves WAV first.
    if (same != request.types.end())
        std::rotate(request.types.begin(), same, same + 1);
    request.suggestedName = std::move(suggestedName);
    // The request only points at the caller's check, which must outlive the dialog; the caller
    // reads the user's choice back from it.
    request.check = normalize;
    return request;
}

} // namespace

void TStochordWindow::UpdateTakeCommands()
{
    const TakeRecord* take = navigator_->Current();
    EnableMenuItem(CM_EXPORT_AUDIO, take != nullptr && !take->midi.empty());
}

const TakeRecord* TStochordWindow::ShownTake() const
{
    // The navigator can still have a current take while the view shows none, because the song's
    // tracks no longer fit it; the answer is then null.
    return view_->CurrentTake() ? navigator_->Current() : nullptr;
}

void TStochordWindow::CmExportAudio()
{
    UpdateTakeCommands();
    if (!IsMenuItemEnabled(CM_EXPORT_AUDIO))
        return;
    if (!services_.renderAudio) {
        MessageBox(this, std::string(kExportAudioNoSound), kExportAudioCaption, MbIcon::Exclamation);
        return;
    }
    // "<song> - take N.flac" in the folder the last export went to.
    const TakeRecord* record = navigator_->Current();
    std::string suggested = takeDragFileName(songState().fileName, record->number);
    // Cuts the four characters of ".mid" and adds the last used type: "Song - take 3.mid" becomes
    // "Song - take 3.flac".
    suggested = suggested.substr(0, suggested.size() - 4) + "." + lastAudioExtension_;
    const std::string folder = !lastAudioFolder_.empty()         ? lastAudioFolder_
                               : !lastMidiExportFolder().empty() ? lastMidiExportFolder()
                                                                 : SongFolder();
    FileDialogCheck normalize{kNormalizeCaption, normalizeAudio_};
    std::string path;
    if (!RunFileDialog(audioFileRequest(this, folder, suggested, &normalize), path))
        return;
    // Stored only after the dialog was confirmed, so a cancel changes nothing. Without settings
    // the choice lives on in the member alone.
    normalizeAudio_ = normalize.checked;
    if (const auto& settings = services_.settings) {
        settings->setChoice("export/normalize", normalizeAudio_ ? "on" : "off");
        settings->sync();
    }
    std::optional<AudioFileType> type = audioFileTypeFor(path);
    // An ending that names no audio type is kept and ".wav" added after it, so "mix.final" becomes
    // "mix.final.wav".
    if (!type) {
        path += ".wav";
        type = AudioFileType::Wav;
    }
    lastAudioFolder_ = folderOf(path);
    // Writes through the returned reference, so the next MIDI export starts in this folder too.
    lastMidiExportFolder() = lastAudioFolder_;
    lastAudioExtension_ = *type == AudioFileType::Wav ? "wav" : *type == AudioFileType::Flac ? "flac" : "ogg";
    (void)ExportTakeAudio(path, *type);
}

bool TStochordWindow::ExportTakeAudio(const std::string& path, AudioFileType type)
{
    // A copy for the whole render: the history may let the take go meanwhile.
    const TakeRecord* shown = navigator_->Current();
    if (shown == nullptr || shown->midi.empty() || !services_.renderAudio)
        return false;
    const std::string midi = shown->midi;

    QProgressDialog progress(
        QStringLiteral("Writing %1...")
            .arg(QString::fromStdString(std::filesystem::path(path).filename().string())),
        QStringLiteral("Cancel"), 0, kProgressSteps, Widget());
    progress.setWindowTitle(QString::fromUtf8(kExportAudioCaption.data(), kExportAudioCaption.size()));
    progress.setWindowModality(Qt::WindowModal);
    // The callback below decides when the dialog first shows, so Qt's own delay is not wanted.
    // Auto reset and auto close are off for the same reason: hiding is left to the code after the
    // render.
    progress.setMinimumDuration(0);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.hide();
    Look::applyTo(progress);
    // Until the dialog shows, nothing is handed to the event loop: a click
    // then could start another command while this one renders.
    std::optional<BusyCursor> busy(std::in_place);
    QElapsedTimer clock;
    clock.start();
    const RenderResult result =
        services_.renderAudio(midi, path, type, normalizeAudio_, [&](double fraction) {
            if (!progress.isVisible()) {
                if (clock.elapsed() < kProgressDelayMs)
                    return true;
                // The wait cursor goes before the dialog appears, since the user must now be able
                // to click Cancel.
                busy.reset();
                progress.show();
            }
            // A fraction of 0.5 gives 499 and 1.0 gives 999, one short of the maximum. On a modal
            // dialog setValue also processes events, which is how a click on Cancel gets through
            // to wasCanceled.
            progress.setValue(static_cast<int>(fraction * (kProgressSteps - 1)));
            return !progress.wasCanceled();
        });
    busy.reset();
    progress.hide();
    // A cancel is the user's own choice and returns without a message; only a real failure is
    // reported.
    if (result.cancelled)
        return false;
    if (!result.ok) {
        ReportError(this, result.error);
        return false;
    }
    return true;
}

} // namespace stochord
