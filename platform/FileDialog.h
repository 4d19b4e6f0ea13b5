#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace stochord {

class TWindow;

enum class FileDialogKind {
    Open,   // "File Open", the chosen file must exist
    SaveAs, // "File Save As", an existing file is replaced without a question
};

// One kind of file a dialog offers in its type list.
struct FileDialogType {
    std::string caption;   // "FLAC sound"
    std::string extension; // "flac", without the dot
};

// A check box the dialog shows under the file name; the state it ends in
// comes back here on OK.
struct FileDialogCheck {
    std::string caption; // "Normalize to -1 dBFS"
    bool checked = false;
};

struct FileDialogRequest {
    TWindow* owner = nullptr;
    FileDialogKind kind = FileDialogKind::Open;
    std::string pattern;   // the file-name field on entry, e.g. "*.SKD"
    std::string directory; // where the dialog starts; empty = the current directory
    std::string caption;   // what the dialog is for; empty = fileDialogCaption(kind)
    // When not empty, the dialog lists these instead of `pattern`, the first
    // chosen at the start, and a name chosen without any of their extensions
    // gets the extension of the type chosen in the list.
    std::vector<FileDialogType> types;
    // The name in the file-name field on entry (Return saves under it); empty: none.
    std::string suggestedName;
    // Null: no check box.
    FileDialogCheck* check = nullptr;
};

// "File Open" or "File Save As".
std::string_view fileDialogCaption(FileDialogKind kind);

// The request's own caption, or its kind's.
std::string fileDialogCaption(const FileDialogRequest& request);

// Runs the file dialog through the interaction driver on the caller's path
// buffer: on entry `path` holds the pattern ("*.SKD"), on OK the full chosen
// path. The dialog starts in `directory` (empty: the current directory).
// Returns true for OK; on Cancel `path` is left as it was. `caption` names
// what the dialog is for ("Save Picture"); empty gives "File Open" or "File Save As".
bool RunFileDialog(TWindow* owner, FileDialogKind kind, std::string& path, const std::string& directory = {},
                   const std::string& caption = {});

// The same for a request made in full (types to choose between).
bool RunFileDialog(const FileDialogRequest& request, std::string& path);

// The folder that holds `path` (absolute), or empty when `path` is empty.
std::string folderOf(const std::string& path);

// Whether a file name matches a pattern of the file dialogs ("*.SKD", "*.*",
// "SONG?.MID"), ignoring case so that song.skd and SONG.SKD both match.
// Several patterns may be given separated by ';'.
bool matchesFilePattern(std::string_view fileName, std::string_view pattern);

} // namespace stochord
