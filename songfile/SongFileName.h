#pragma once

#include <string>
#include <string_view>

namespace stochord {

// The song file a path chosen in the File Open or File Save As dialog stands
// for: the path with the extension ".skd" (ReplaceExtension). Song files were
// made where names ignore case, and the dialogs list "*.SKD" ignoring case; so
// when no file of exactly that name exists (a directory does not count) but one
// in the same directory has the same name with the extension in other letters
// ("SONG.SKD"), that file is meant and its name is returned; the chosen path
// itself when it is such a file. A directory of such a name is never meant.
// Never throws.
std::string SongFileNameFor(std::string_view chosenPath);

} // namespace stochord
