#pragma once

#include <filesystem>
#include <string>

namespace stochord {

class TWindow;

// The export step of Generate: asks whether to keep the piece, lets the user
// choose a name in "File Save As" (owned by `owner`) and copies the MIDI file
// there with the extension ".mid". The dialog starts in the folder of the
// last export of this run, else in the song file's folder. The copy is made beside the chosen name
// and moved into place only when complete, so a failed copy leaves an
// existing file of that name as it was. Failures are shown in message boxes.
// The MIDI file itself is left in place.
void OfferMidiExport(const std::filesystem::path& midiFile, TWindow* owner);

inline constexpr const char* kSaveMidiQuestion = "Would you like to save this\nmasterpiece as a MIDI file?";
inline constexpr const char* kSaveMidiCaption = "Save MIDI File";
inline constexpr const char* kCannotCreateMidi = "Cannot create MIDI File.";

// The folder the last export of this run went to; empty before the first.
std::string& lastMidiExportFolder();

// The message shown when the copy could not be completed, with the system's reason.
std::string cannotWriteMidiMessage(const std::string& path, const std::string& reason);

} // namespace stochord
