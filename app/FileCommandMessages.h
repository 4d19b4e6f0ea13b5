#pragma once

#include <string>
#include <string_view>

namespace stochord {

// The modified-song question of New, Open, Exit and the window's close.
inline constexpr std::string_view kQuerySaveText = "You have modified tracks.\n\nDo you want to save?";
inline constexpr std::string_view kQuerySaveCaption = "File Save";

// What follows a save failure's first lines: the new bytes are discarded, so
// the song stays unsaved and an older file stays.
inline constexpr std::string_view kSaveFailedNext =
    "The song was not saved. A file that was already there is unchanged.";

// The window's caption: untitled, or with the song file's name.
inline constexpr std::string_view kUntitledCaption = "Stochord";
inline constexpr std::string_view kCaptionPrefix = "Stochord - [";
inline constexpr std::string_view kCaptionSuffix = "]";

// A MIDI file dropped onto the window: the question before Learn from MIDI File.
inline constexpr std::string_view kLearnOfferCaption = "Learn from MIDI File";
inline std::string learnOfferText(const std::string& path)
{
    return "Learn a new song from the MIDI file\n" + path + "?";
}

// File, Export Take as Audio.
inline constexpr std::string_view kExportAudioCaption = "Export Take as Audio";
inline constexpr std::string_view kExportAudioNoSound =
    "This build of Stochord has no sound, so a take cannot be written as audio.";

// What the File Open and File Save As dialogs start with in their name field.
inline constexpr std::string_view kSongFilePattern = "*.SKD";

} // namespace stochord
