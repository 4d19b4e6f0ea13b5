/*
 * Asks whether to keep the generated piece, gets a name from the file dialog and copies the MIDI
 * file there, reading it whole into memory first. Answering No or cancelling the dialog ends the
 * step with neither a copy nor a message. The copy gives one of three results, and errno carries
 * the reason for a failure from there to the message box.
 */
#include "playback/OfferMidiExport.h"

#include "io/ReadFile.h"
#include "io/ReplaceExtension.h"
#include "io/ReplaceFile.h"
#include "io/SystemReason.h"
#include "model/SongState.h"
#include "platform/BusyCursor.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "songfile/SongFileMessages.h"

#include <cerrno>

#include <optional>

namespace stochord {

namespace {

enum class CopyResult { Ok, CannotCreate, WriteFailed };

// Leaves the system's reason for a failure in errno.
CopyResult copyMidiFile(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::string bytes;
    switch (readFileContents(from, bytes)) {
    case FileReadResult::Ok:
        break;
    case FileReadResult::CannotOpen:
    case FileReadResult::NotRegularFile:
        return CopyResult::CannotCreate;
    case FileReadResult::TooLarge:
    case FileReadResult::ReadError:
        return CopyResult::WriteFailed;
    }
    switch (replaceFileContents(to, bytes)) {
    case FileWriteResult::Ok:
        return CopyResult::Ok;
    case FileWriteResult::CannotCreate:
        return CopyResult::CannotCreate;
    case FileWriteResult::WriteFailed:
        break;
    }
    return CopyResult::WriteFailed;
}

} // namespace

std::string& lastMidiExportFolder()
{
    static std::string folder;
    return folder;
}

// With a reason the text has three lines: the file, "No space left on device" for example, and the
// assurance about the existing file. Without one the middle line is left out.
std::string cannotWriteMidiMessage(const std::string& path, const std::string& reason)
{
    // The first line names the file already; the reason follows on its own.
    std::string text = "Cannot write the MIDI file " + path + ".";
    if (!reason.empty())
        text += "\n" + reason;
    return text + "\nAn existing file of that name was left as it was.";
}

void OfferMidiExport(const std::filesystem::path& midiFile, TWindow* owner)
{
    if (MessageBox(nullptr, kSaveMidiQuestion, kSaveMidiCaption, MbIcon::Question, MbButtons::YesNo) !=
        MbResult::Yes)
        return;

    std::string path = "*.MID";
    const std::string start =
        lastMidiExportFolder().empty() ? folderOf(songState().fileName) : lastMidiExportFolder();
    if (!RunFileDialog(owner, FileDialogKind::SaveAs, path, start))
        return;
    // Remembered before the copy is tried, so the next dialog starts here even when this copy
    // fails.
    lastMidiExportFolder() = folderOf(path);

    std::optional<BusyCursor> busy;
    busy.emplace();
    path = ReplaceExtension(path, ".mid");
    const CopyResult result = copyMidiFile(midiFile, path);
    // errno is read before the busy cursor goes, since restoring the cursor may overwrite it.
    const std::string reason = result == CopyResult::Ok ? std::string() : systemReason(errno);
    // The box comes with the ordinary cursor.
    busy.reset();

    if (result == CopyResult::CannotCreate)
        ReportError(nullptr, failureText(kCannotCreateMidi, path, reason));
    else if (result == CopyResult::WriteFailed)
        ReportError(nullptr, cannotWriteMidiMessage(path, reason));
}

} // namespace stochord
