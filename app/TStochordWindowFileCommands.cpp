#include "app/TStochordWindow.h"

#include "app/FileCommandMessages.h"
#include "app/HelpNames.h"
#include "app/SongView.h"
#include "dialogs/SongMenuItems.h"
#include "io/SystemReason.h"
#include "midi/LearnFromFile.h"
#include "model/SongState.h"
#include "platform/BusyCursor.h"
#include "platform/FileDialog.h"
#include "platform/HelpEngine.h"
#include "platform/MessageBox.h"
#include "resources/CommandIds.h"
#include "songfile/SongFileMessages.h"
#include "songfile/SongFileName.h"

#include <cerrno>
#include <filesystem>
#include <string>

namespace stochord {

namespace {

std::string namedCaption(const std::string& fileName)
{
    std::string caption(kCaptionPrefix);
    caption += fileName;
    caption += kCaptionSuffix;
    return caption;
}

} // namespace

void TStochordWindow::CmNew()
{
    if (!QuerySave()) {
        return;
    }
    SongState& song = songState();
    song.fileName.clear();
    song.tracks.clear();
    song.modified = false;
    song.mode = SongMode::ModeNone;

    applySongMenu(this, songMenuFor(song, SongMenuMoment::New));
    SetCaption(kUntitledCaption);
    StartHistory();
    view_->SongReplaced();
    TakesSongReplaced();
}

void TStochordWindow::CmOpen()
{
    if (!QuerySave()) {
        return;
    }
    // The question has been answered: the song in memory may now be dropped,
    // even if the user then cancels the dialog.
    songState().modified = false;
    MarkSaved();

    std::string path(kSongFilePattern);
    if (!RunFileDialog(this, FileDialogKind::Open, path, SongFolder())) {
        return;
    }
    lastSongFolder_ = folderOf(path);
    OpenSongFile(path);
}

void TStochordWindow::OpenDroppedSong(const std::string& path)
{
    if (!QuerySave()) {
        return;
    }
    songState().modified = false;
    lastSongFolder_ = folderOf(path);
    OpenSongFile(path);
}

void TStochordWindow::OpenSongFile(const std::string& path)
{
    SongState& song = songState();
    song.tracks.clear();
    song.fileName = SongFileNameFor(path);

    // A failed read has told the user; the song is then what was read, under the new name.
    (void)ReadSongFile();

    SetCaption(namedCaption(song.fileName));
    applySongMenu(this, songMenuFor(song, SongMenuMoment::Opened));
    StartHistory();
    view_->SongReplaced();
    TakesSongReplaced();
}

void TStochordWindow::CmSave()
{
    SongState& song = songState();
    // Only a write that reached the disk makes the song unchanged; otherwise
    // the next New, Open or Exit still asks.
    if (WriteSongFile() == SongWriteResult::Ok) {
        song.modified = false;
        MarkSaved();
    }
    SetCaption(namedCaption(song.fileName));
}

void TStochordWindow::CmSaveAs()
{
    std::string path(kSongFilePattern);
    if (!RunFileDialog(this, FileDialogKind::SaveAs, path, SongFolder())) {
        return;
    }
    lastSongFolder_ = folderOf(path);
    SongState& song = songState();
    song.fileName = SongFileNameFor(path);
    const SongWriteResult result = WriteSongFile();
    SetCaption(namedCaption(song.fileName));
    if (result == SongWriteResult::Ok) {
        song.modified = false;
        MarkSaved();
    }
}

void TStochordWindow::CmLearnMidi()
{
    if (!QuerySave()) {
        return;
    }
    // Unlike Open, a No keeps the song's changes marked: if no song is
    // learned, the song stays exactly as it was.
    std::string path(kMidiFilePattern);
    if (!RunFileDialog(this, FileDialogKind::Open, path, SongFolder(), "Learn from MIDI File")) {
        return;
    }
    LearnMidiFile(path);
}

void TStochordWindow::OfferLearnMidiFile(const std::string& path)
{
    if (MessageBox(this, learnOfferText(path), kLearnOfferCaption, MbIcon::Question, MbButtons::YesNo) !=
        MbResult::Yes) {
        return;
    }
    if (!QuerySave()) {
        return;
    }
    LearnMidiFile(path);
}

void TStochordWindow::LearnMidiFile(const std::string& path)
{
    // The learned song is untitled: its Save As starts beside the MIDI file.
    lastSongFolder_ = folderOf(path);
    LearnedSong learned;
    {
        BusyCursor busy;
        learned = learnSongFromFile(path);
    }
    if (!learned.ok) {
        ReportError(this, failureText(kLearnFailedHeadline, path, learned.reason));
        return;
    }
    SongState& song = songState();
    song.tracks = std::move(learned.tracks);
    song.mode = SongMode::ModeConditional;
    song.fileName.clear();
    song.modified = true;
    SetCaption(kUntitledCaption);
    applySongMenu(this, songMenuFor(song, SongMenuMoment::Learned));
    StartHistory();
    view_->SongReplaced();
    TakesSongReplaced();
    if (!learned.dropped.empty()) {
        MessageBox(this, learnReport(learned.dropped), kLearnReportCaption, MbIcon::Information);
    }
}

void TStochordWindow::CmExit()
{
    if (!QuerySave()) {
        return;
    }
    SongState& song = songState();
    song.tracks.clear();
    (void)RequestHelp(this, kHelpFileName, HelpCommand::Quit);
    // The question has been asked: close without the close check asking again.
    Destroy();
    song.fileName.clear();
}

std::string TStochordWindow::SongFolder() const
{
    const std::string& fileName = songState().fileName;
    return fileName.empty() ? lastSongFolder_ : folderOf(fileName);
}

bool TStochordWindow::QuerySave()
{
    SongState& song = songState();
    if (!song.modified) {
        return true;
    }
    switch (MessageBox(this, kQuerySaveText, kQuerySaveCaption, MbIcon::Question, MbButtons::YesNoCancel)) {
    case MbResult::No:
        return true;
    case MbResult::Yes:
        // Through the handlers bound to the commands, whatever the menu shows.
        CallCommandHandler(song.fileName.empty() ? CM_SAVEAS : CM_SAVE);
        // Save and Save As clear the flag only once the song is on disk; a
        // cancelled dialog or a failed write must not let the changes go.
        return !song.modified;
    case MbResult::Cancel:
    case MbResult::Ok:
        break;
    }
    return false;
}

SongWriteResult TStochordWindow::WriteSongFile()
{
    SongWriteResult result;
    int error = 0;
    {
        BusyCursor busy;
        result = writeSongFile(std::filesystem::path(songState().fileName), songState());
        error = errno; // before the cursor is put back
    }
    if (result != SongWriteResult::Ok) {
        std::string text = failureText(songWriteHeadline(result), songState().fileName, systemReason(error));
        if (result == SongWriteResult::WriteFailed)
            text += "\n\n" + std::string(kSaveFailedNext);
        ReportError(this, text);
    }
    applySongMenu(this, songMenuFor(songState(), SongMenuMoment::Written));
    return result;
}

SongReadResult TStochordWindow::ReadSongFile()
{
    SongReadResult result;
    int error = 0;
    {
        BusyCursor busy;
        result = readSongFile(std::filesystem::path(songState().fileName), songState());
        error = errno; // before the cursor is put back
    }
    if (result != SongReadResult::Ok) {
        ReportError(
            this, failureText(songReadHeadline(result), songState().fileName, songReadReason(result, error)));
    }
    return result;
}

} // namespace stochord
