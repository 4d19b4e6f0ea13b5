#pragma once

#include "io/FileMessages.h"
#include "songfile/SongFile.h"

#include <string>
#include <string_view>

namespace stochord {

// The first line of what a failed read says: the long-standing texts, word
// for word ("File cannot be opened", "Problem encountered while reading
// file"); empty for Ok.
std::string_view songReadHeadline(SongReadResult result);

// Why it failed, for after the first line: the system's reason (`error` is
// the errno the read left) or, for a file refused before reading, ours.
std::string songReadReason(SongReadResult result, int error);

// The command line's one line for a failed read, as it has always read:
// the headline, then the reason when there is one.
std::string songReadMessage(SongReadResult result, int error = 0);

// Empty for Ok.
std::string_view songWriteHeadline(SongWriteResult result);

// What the window shows for a failure on `file`: the first line as it has
// always been, then the file's name and the reason on the next ("File
// cannot be opened\n/home/ann/song.skd: No such file or directory").
std::string failureText(std::string_view headline, const std::string& file, const std::string& reason);

} // namespace stochord
